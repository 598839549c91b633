#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

struct CompactAction;

// Scales the target to a horizontal and a vertical scale, ending exactly on them.
class ScaleTo : public ActionInterval {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

  protected:
    bool initWithScale(float duration, float scaleX, float scaleY);

    float endScaleX = 1.0f;
    float endScaleY = 1.0f;
    float startScaleX = 1.0f;
    float startScaleY = 1.0f;
};

// Multiplies the target's scale by factors, taken from its scale when the action starts.
class ScaleBy : public ScaleTo {
  public:
    // The action manager runs it as a compact record, reading its description.
    friend struct CompactAction;

    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    // Divides back; null when a factor is 0.
    ScaleBy* reverse() const override;

  private:
    float factorX = 1.0f;
    float factorY = 1.0f;
};

}  // namespace engine
