// The level shop's row: ShopPanel over the levels.
#pragma once

#include "menu/Purchase.h"
#include "menu/ShopPanel.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "save/PrefKeys.h"

namespace gpr {

// Level items are indexed by level number; item 0 names no level and is owned by every start.
class LevelSelect : public ShopPanel {
  public:
    void Start() override;
    void SetLevelID(int num) { id = num; }
    bool Owned(int index) const override;

  protected:
    PurchaseResult Pay(int index, int price, int& balance) const override {
        return PurchaseLevel(index, price, balance);
    }
    const save::IntKey& SelectedKey() const override { return save::keys::SelectedLevel; }
    // A confirmed level that can be played starts.
    void Confirmed(int index) override;
};

}  // namespace gpr
