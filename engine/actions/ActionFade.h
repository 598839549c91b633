#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

struct CompactAction;

// Fades the target's opacity (0 to 255) from its value at the start to `opacity`.
class FadeTo : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

  protected:
    bool initWithOpacity(float duration, uint8_t opacity);

    uint8_t endOpacity = 255;
    uint8_t startOpacity = 255;
};

// Fades to full opacity from wherever the opacity is.
class FadeIn : public FadeTo {
  public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;
};

// Fades to full transparency from wherever the opacity is.
class FadeOut : public FadeTo {
  public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;
};

}  // namespace engine
