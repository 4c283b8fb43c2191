// The service's schema, as an ordered list of migrations. Applying them is safe from several
// servers at once (they queue on one locked row) and never goes backwards: a database whose
// schema is newer than this program's is refused.
#pragma once

#include <string>
#include <vector>

#include "Db.h"

namespace gpr::server {

struct Migration {
    int version;
    std::vector<std::string> statements;
};

// Every migration, oldest first.
const std::vector<Migration>& Migrations();
// The newest schema version this program knows.
int LatestSchemaVersion();

// Brings the database up to LatestSchemaVersion(); returns the version it is at afterwards.
Result<int> ApplyMigrations(SqlConnection& db);
// The version the database is at (0: none applied).
Result<int> SchemaVersion(SqlConnection& db);

}  // namespace gpr::server
