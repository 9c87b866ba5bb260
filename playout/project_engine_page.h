#pragma once

// A project page as the play engine plays it. The engine's buffers are plain premultiplied
// pixels; the page draws through painters, so each call wraps the engine's buffer in an image
// over the same bytes (nothing is copied) and draws on that.

#include <memory>

#include "playout/engine_page.h"
#include "playout/hold_layer.h"

class CPageManager;
struct stAniInfo;

namespace orvella {

class ProjectEnginePage final : public EnginePage {
 public:
  // Shares the page, so the output copy stays alive while the engine holds this adapter, after
  // the project has let it go.
  explicit ProjectEnginePage(std::shared_ptr<CPageManager> page);
  // Borrows a page the project owns (the play list); the project frees none while the engine runs.
  static std::unique_ptr<ProjectEnginePage> borrow(CPageManager* page);

  CPageManager* page() const { return page_.get(); }

  stPageEffect* GetPageEffect() override;
  int GetScrollBandCount(int* padding, int width, int height) override;
  void RenderScrollBand(int band, uint32_t* target, int width, int height) override;
  int HasBlinkingObject() override;
  int GetBlinkSpeed() override;
  void CollectAnimationLayers(std::vector<HoldLayer>* layers, int width, int height) override;

  int IsScrollPage() override;
  void BeginScrollPlayout(int width, int height) override;
  void EndScrollPlayout() override;
  int IsAnimatedStillPage() override;
  void RenderPlayoutFrame(uint32_t* bufferA, uint32_t* bufferB, int width, int height) override;

 private:
  std::shared_ptr<CPageManager> page_;
};

// The hold's layer for one animation the page reports: the player chosen by the file's type
// (none for a file of no animation type, which the hold then leaves out), the rectangle and the
// object's repeat count.
HoldLayer holdLayerFrom(const stAniInfo& info);

}  // namespace orvella
