// The rows of the transition table: each type's generator on the effect engine and its steps.
#include "playout/effect_decklink.h"
#include "playout/effect_type.h"

namespace orvella {

// The steps stand as operators know them, irregular ones included (Wipe Right speed 7, Wheel 1
// and 2 Spoke speed 8).
const stEffectType kEffectTypes[kEffectTypeCount] = {
    {0, &EffectDecklink::Roll, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}},
    {1, &EffectDecklink::Crawl, {2, 4, 8, 10, 12, 14, 16, 18, 22, 24}},
    {2, &EffectDecklink::Cut, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {3, &EffectDecklink::Cut, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {4, &EffectDecklink::Fade, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {5, &EffectDecklink::Dissolve, {20, 30, 40, 50, 60, 70, 80, 90, 100, 120}},
    {6, &EffectDecklink::PushDown, {8, 10, 12, 14, 16, 18, 20, 30, 40, 50}},
    {7, &EffectDecklink::PushLeft, {8, 10, 12, 14, 16, 18, 20, 30, 40, 50}},
    {8, &EffectDecklink::PushRight, {8, 10, 12, 14, 16, 18, 20, 30, 40, 50}},
    {9, &EffectDecklink::PushUp, {8, 10, 12, 14, 16, 18, 20, 30, 40, 50}},
    {10, &EffectDecklink::BlindsHorizontal, {1, 2, 4, 8, 12, 16, 18, 20, 24, 26}},
    {11, &EffectDecklink::BlindsVertical, {2, 4, 8, 12, 16, 20, 24, 28, 32, 36}},
    {12, &EffectDecklink::CheckerboardAcross, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {13, &EffectDecklink::CheckerboardDown, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    {14, &EffectDecklink::CombHorizontal, {4, 8, 16, 20, 24, 28, 32, 36, 40, 50}},
    {15, &EffectDecklink::CombVertical, {4, 8, 16, 20, 24, 28, 32, 36, 40, 50}},
    {16, &EffectDecklink::RandomBarsHorizontal, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
    {17, &EffectDecklink::RandomBarsVertical, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
    {18, &EffectDecklink::WipeDown, {4, 6, 10, 15, 20, 25, 30, 35, 40, 50}},
    {19, &EffectDecklink::WipeLeft, {6, 12, 18, 24, 30, 36, 40, 50, 60, 70}},
    {20, &EffectDecklink::WipeRight, {6, 12, 18, 24, 30, 36, 46, 50, 60, 70}},
    {21, &EffectDecklink::WipeUp, {4, 6, 10, 15, 20, 25, 30, 35, 40, 50}},
    {22, &EffectDecklink::BoxIn, {2, 4, 6, 9, 12, 15, 20, 26, 30, 36}},
    {23, &EffectDecklink::BoxOut, {2, 4, 6, 9, 12, 15, 20, 26, 30, 36}},
    {24, &EffectDecklink::ShapePlus, {2, 4, 6, 9, 12, 15, 20, 26, 30, 36}},
    {25, &EffectDecklink::Wedge, {8, 12, 16, 24, 32, 40, 48, 56, 64, 72}},
    {26, &EffectDecklink::Wheel1, {32, 48, 64, 96, 128, 160, 192, 204, 256, 288}},
    {27, &EffectDecklink::Wheel2, {16, 24, 32, 48, 64, 80, 96, 102, 128, 144}},
    {28, &EffectDecklink::Wheel3, {12, 18, 24, 36, 48, 60, 72, 84, 96, 108}},
    {29, &EffectDecklink::Wheel4, {8, 12, 16, 24, 32, 40, 48, 56, 64, 72}},
    {30, &EffectDecklink::Wheel8, {4, 6, 8, 12, 16, 20, 24, 28, 32, 36}},
    {31, &EffectDecklink::SplitHorizontalIn, {2, 4, 6, 8, 10, 12, 14, 16, 20, 24}},
    {32, &EffectDecklink::SplitHorizontalOut, {2, 4, 6, 8, 10, 12, 14, 16, 20, 24}},
    {33, &EffectDecklink::SplitVerticalIn, {2, 4, 8, 12, 16, 20, 24, 28, 32, 36}},
    {34, &EffectDecklink::SplitVerticalOut, {2, 4, 8, 12, 16, 20, 24, 28, 32, 36}},
};

}  // namespace orvella
