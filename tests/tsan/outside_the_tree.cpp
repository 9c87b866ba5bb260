// What the playout sources in the ThreadSanitizer tree call outside it: the GStreamer outputs, the
// board file, the language setting and the Qt Gui image and geometry code. The tests here give the
// board its sink and its record, so none of these is reached; each one stops the run loudly if a
// test ever does, instead of letting it pass on a fake.

#include <cstdio>
#include <cstdlib>

#include "platform/strings.h"
#include "playout/board_ini.h"
#include "playout/output_sinks.h"
#include "render/geometry.h"
#include "render/image_ops.h"

namespace {

[[noreturn]] void outsideTheTree(const char* what) {
  std::fprintf(stderr, "%s is not built in the ThreadSanitizer tree\n", what);
  std::abort();
}

}  // namespace

namespace orvella {

std::vector<DeckLinkDevice> findDeckLinkDevices() { outsideTheTree("findDeckLinkDevices"); }
std::shared_ptr<FrameSink> makeDeckLinkSink(DeckLinkDevice) { outsideTheTree("makeDeckLinkSink"); }
std::shared_ptr<FrameSink> makeSoftwareSink(SoftwareSinkOptions) { outsideTheTree("makeSoftwareSink"); }

QString boardIniPath() { outsideTheTree("boardIniPath"); }
void LoadBoardConfig(stBoardConfig*, OutputSettings*, const QString&) { outsideTheTree("LoadBoardConfig"); }
bool SaveBoardConfig(const stBoardConfig&, const OutputSettings&, const QString&) { outsideTheTree("SaveBoardConfig"); }

uint16_t uiLanguage() { outsideTheTree("uiLanguage"); }

}  // namespace orvella

void PixelAspectForHeight(int, float*, float*) { outsideTheTree("PixelAspectForHeight"); }

bool ResizeImage(uint32_t*, orvella::RectI, const uint32_t*, orvella::RectI, int) { outsideTheTree("ResizeImage"); }
void BlendImageRect(uint32_t*, int, int, int, int, int, int, const uint32_t*, int, int, int, int, int, int) {
  outsideTheTree("BlendImageRect");
}
void BlendImageRectAlpha(uint32_t*, int, int, int, int, int, int, const uint32_t*, int, int, int, int, int, int,
                         int) {
  outsideTheTree("BlendImageRectAlpha");
}
