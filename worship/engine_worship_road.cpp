#include "worship/engine_worship_road.h"

#include <atomic>
#include <vector>

#include <QImage>
#include <QPainter>

#include "playout/effect.h"
#include "render/geometry.h"

namespace orvella {

// The road's view of the engine. The host is the engine itself, the same at every call from
// either thread; the painter over buffer B lives for one step of the worker thread.
class EngineWorshipAdapter::Side : public WorshipEngineSide {
 public:
  void bind(WorshipHost* host) { host_.store(host); }
  void endStep() {
    painter_.reset();
    image_ = QImage();
  }

  bool runFlag() const override { return host()->runFlag(); }
  bool quitFlag() const override { return host()->quitFlag(); }
  QSize outputSize() const override { return {host()->width(), host()->height()}; }
  uint32_t* bufferA() override { return host()->bufferA(); }
  // The transitions read only buffer A, so the road's B may be the engine's or the spare.
  uint32_t* bufferB() override { return onSpare_ ? spare_.data() : host()->bufferB(); }
  QPainter* surfaceB() override {
    if (!painter_) {
      image_ = QImage(reinterpret_cast<uchar*>(bufferB()), host()->width(), host()->height(),
                      QImage::Format_ARGB32_Premultiplied);
      painter_ = std::make_unique<QPainter>(&image_);
    }
    return painter_.get();
  }
  bool swapBufferB() override {
    endStep();
    spare_.resize(static_cast<size_t>(host()->width()) * static_cast<size_t>(host()->height()));
    onSpare_ = !onSpare_;
    return true;
  }
  void pixelAspect(float* sx, float* sy) const override {
    PixelAspectForHeight(host()->height(), sx, sy);
  }
  void runEffect(const stPageEffect& effect, int phase) override {
    endStep();  // the effect reads the buffers; nothing may still be painting into B
    stPageEffect block = effect;
    host()->effect().RunEffect(&block, phase, nullptr);
  }
  void setMainFrameMode(int mode) override { host()->setMainFrameMode(mode); }
  void postWorshipState(uint32_t wParam, int32_t lParam) override {
    host()->postWorshipState(static_cast<intptr_t>(wParam), lParam);
  }

 private:
  WorshipHost* host() const { return host_.load(); }

  std::atomic<WorshipHost*> host_ = nullptr;
  std::vector<uint32_t> spare_;
  bool onSpare_ = false;  // B is the spare
  QImage image_;
  std::unique_ptr<QPainter> painter_;
};

EngineWorshipAdapter::EngineWorshipAdapter() : side_(std::make_unique<Side>()), road_(side_.get()) {}

EngineWorshipAdapter::~EngineWorshipAdapter() = default;

void EngineWorshipAdapter::PlayWorship(WorshipHost& host) {
  side_->bind(&host);
  road_.PlayWorship();
  side_->endStep();
}

void EngineWorshipAdapter::SelectItem(WorshipHost& host, int item) {
  side_->bind(&host);
  road_.SelectItem(item);
}

void EngineWorshipAdapter::GotoLine(WorshipHost& host, int line) {
  side_->bind(&host);
  road_.GotoLine(line);
}

void EngineWorshipAdapter::GotoMarker(WorshipHost& host, int marker) {
  side_->bind(&host);
  road_.GotoMarker(marker);
}

}  // namespace orvella
