#pragma once

// The board: the canvas, "board.ini" and the playout output, which plays through the DeckLink
// device when one is found and through the software output otherwise (or when the output
// setting asks for it). The board counts as open once its canvas is allocated, whatever output
// plays; outputNotice() tells the operator when it is not the DeckLink device.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "playout/board.h"
#include "playout/board_config.h"
#include "playout/decklink_output.h"
#include "playout/output_sinks.h"

namespace orvella {

// What the board is built with; everything left empty comes from the machine.
struct BoardSetup {
  std::shared_ptr<FrameSink> sink;        // set: this output, whatever the setting and the devices
  std::shared_ptr<OutputClock> clock;     // null: the steady clock
  std::optional<stBoardConfig> config;    // set: used instead of "board.ini", which is then neither read nor written
  std::optional<OutputSettings> output;   // set: used instead of the choice stored in "board.ini"
  std::function<std::vector<DeckLinkDevice>()> findDevices;  // null: findDeckLinkDevices
  SoftwareSinkOptions software;           // the software output's frame callback and window (shown when the setting asks)
};

// Why the output is not the DeckLink device, for the status bar.
enum class OutputNotice {
  None,            // the DeckLink device plays, or the software output was chosen
  NoDevice,        // no DeckLink device: the software output plays
  DeckLinkFailed,  // a device was found but would not start: the software output plays
  NoOutput,        // no output could start: nothing is shown
  OutputFailed,    // the output stopped taking frames: the effects run on the software clock
};

// The notice in the user-interface language; empty for None.
QString outputNoticeText(OutputNotice notice);

}  // namespace orvella

class IF_HDExtreme : public CGBoard {
 public:
  // Constructs the output, then Open.
  explicit IF_HDExtreme(orvella::BoardSetup setup = {});
  ~IF_HDExtreme() override;  // Close
  IF_HDExtreme(const IF_HDExtreme&) = delete;
  IF_HDExtreme& operator=(const IF_HDExtreme&) = delete;

  // Allocates and zeroes the canvas (on failure the board stays closed), reads "board.ini" and
  // starts the output; a board without a working output still counts as open.
  void Open() override;
  // Stops the output, writes "board.ini" and frees the canvas.
  void Close() override;
  int IsOpen() override { return open_; }
  int GetBoardType() override { return orvella::kBoardTypeDeckLink; }
  // The hardware configuration, through the handler the user interface installs; 0 without one.
  int Configure() override;
  uint32_t* GetCanvas(int channel) override { return channel == 0 ? canvas_.get() : nullptr; }
  void SetKeyLevel(unsigned level) override { output_.SetKeyLevel(level); }
  void WaitVSync() override { output_.WaitForSync(); }
  void WaitFrame() override { output_.WaitForSync(); }
  void Clear() override { output_.Clear(); }
  void GetCanvasSize(orvella::BoardSize* out) override { *out = {orvella::kCanvasSize, orvella::kCanvasSize}; }
  // The record's frame size; the format index is not used.
  void GetOutputSize(orvella::BoardSize* out, int format) override;
  void GetPixelAspect(float* sx, float* sy, int format) override;
  void SetOrigin(int x, int y) override { output_.SetOrigin(x, y); }
  void GetOrigin(int* x, int* y) override { output_.GetOrigin(x, y); }
  void CopyRect(int dstX, int dstY, uint32_t* canvas, int srcStride, int srcX, int srcY, int width,
                int height, const uint32_t* src) override;
  void FillRect(int x, int y, uint32_t* canvas, int width, int height, uint32_t value) override;
  void CopyLine(int x1, int y1, int x2, int y2, uint32_t* canvas, int srcStride, int srcX, int srcY,
                const uint32_t* src) override;
  void CopyLineOffset(int x1, int y1, int x2, int y2, int dx, int dy, uint32_t* canvas, int srcStride,
                      const uint32_t* src) override;
  void FillLine(int x1, int y1, int x2, int y2, uint32_t* canvas, uint32_t value) override;
  void FillLineOffset(int x1, int y1, int x2, int y2, int dx, int dy, uint32_t* canvas,
                      uint32_t value) override;
  CDeckLinkOutput* GetPlayoutDevice() override { return &output_; }

  // The record, changed by the configuration and written back at Close.
  stBoardConfig& config() { return config_; }
  orvella::OutputSettings& outputSettings() { return settings_; }
  orvella::OutputNotice outputNotice() const;
  // The user interface's hardware configuration dialog: returns what Configure returns.
  void setConfigureHandler(std::function<int(IF_HDExtreme&)> handler) { configure_ = std::move(handler); }

 private:
  void startOutput();
  // Before a write to `canvas` within the corners (x1, y1) and (x2, y2), either order: the output
  // may still read its field there.
  void willWrite(const uint32_t* canvas, int64_t x1, int64_t y1, int64_t x2, int64_t y2);

  orvella::BoardSetup setup_;
  int open_ = 0;
  orvella::CanvasMemory canvas_;
  stBoardConfig config_;
  orvella::OutputSettings settings_;
  orvella::OutputNotice startNotice_ = orvella::OutputNotice::None;
  std::function<int(IF_HDExtreme&)> configure_;
  CDeckLinkOutput output_;
};
