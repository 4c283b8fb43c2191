// A memory preference store that records the keys written, in order, and "[" and "]" where a
// batch (one durable commit) begins and ends: a purchase writes the item and its coins in one.
// Given a second list, it also records each write's key with the kind of value written.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/Prefs.h"

namespace gpr::testing {

class RecordingStore final : public PrefsStore {
  public:
    enum class Kind { Int, Float, Text };
    struct Write {
        std::string key;
        Kind kind;
    };
    explicit RecordingStore(std::vector<std::string>& writes, std::vector<Write>* kinds = nullptr)
        : inner_(MakeMemoryPrefsStore()), writes_(writes), kinds_(kinds) {}
    int GetInt(std::string_view k) const override { return inner_->GetInt(k); }
    float GetFloat(std::string_view k) const override { return inner_->GetFloat(k); }
    std::string GetString(std::string_view k) const override { return inner_->GetString(k); }
    bool HasKey(std::string_view k) const override { return inner_->HasKey(k); }
    void SetInt(std::string_view k, int v) override {
        Note(k, Kind::Int);
        inner_->SetInt(k, v);
    }
    void SetFloat(std::string_view k, float v) override {
        Note(k, Kind::Float);
        inner_->SetFloat(k, v);
    }
    void SetString(std::string_view k, std::string_view v) override {
        Note(k, Kind::Text);
        inner_->SetString(k, v);
    }
    void BeginBatch() override { writes_.emplace_back("["); }
    void CommitBatch() override { writes_.emplace_back("]"); }

  private:
    void Note(std::string_view k, Kind kind) {
        writes_.emplace_back(k);
        if (kinds_ != nullptr)
            kinds_->push_back({std::string(k), kind});
    }

    std::unique_ptr<PrefsStore> inner_;
    std::vector<std::string>& writes_;
    std::vector<Write>* kinds_;
};

}  // namespace gpr::testing
