// A memory preference store that records the keys written, in order, and "[" and "]" where a
// batch (one durable commit) begins and ends: a purchase writes the item and its coins in one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/PlayerPrefs.h"

namespace gpr::testing {

class RecordingStore final : public PrefsStore {
  public:
    explicit RecordingStore(std::vector<std::string>& writes)
        : inner_(MakeMemoryPrefsStore()), writes_(writes) {}
    int GetInt(std::string_view k) const override { return inner_->GetInt(k); }
    float GetFloat(std::string_view k) const override { return inner_->GetFloat(k); }
    std::string GetString(std::string_view k) const override { return inner_->GetString(k); }
    bool HasKey(std::string_view k) const override { return inner_->HasKey(k); }
    void SetInt(std::string_view k, int v) override {
        writes_.emplace_back(k);
        inner_->SetInt(k, v);
    }
    void SetFloat(std::string_view k, float v) override {
        writes_.emplace_back(k);
        inner_->SetFloat(k, v);
    }
    void SetString(std::string_view k, std::string_view v) override {
        writes_.emplace_back(k);
        inner_->SetString(k, v);
    }
    void BeginBatch() override { writes_.emplace_back("["); }
    void CommitBatch() override { writes_.emplace_back("]"); }

  private:
    std::unique_ptr<PrefsStore> inner_;
    std::vector<std::string>& writes_;
};

}  // namespace gpr::testing
