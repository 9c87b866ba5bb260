#pragma once

#include <QSize>
#include <QString>

namespace orvella {

// What start-up asks of the parts that are built on top of the application object: the output
// board, the main frame with its documents and the play engine. The application runs the steps
// in their fixed order and calls these at the right moment.
class StartupHooks {
 public:
  virtual ~StartupHooks() = default;

  // Opens the output board; true with its type when a board is open, false to run without one.
  virtual bool openBoard(int* boardType) = 0;
  // Registers the document kinds (project documents, their frames and views).
  virtual bool addDocumentTemplate() = 0;
  // Constructs and creates the main frame (which loads the environment and default attribute
  // blocks and the style lists); false ends the program.
  virtual bool createMainFrame() = 0;
  // Opens a project file as a document; false when it cannot be opened or read, or when the
  // operator chose not to open it, which `declined` then says.
  virtual bool openDocument(const QString& projectFile, bool* declined) = 0;
  // The active project's format index (0 SD, 1 HD); false when no project is active.
  virtual bool activeProjectFormat(int* format) = 0;
  virtual void showMainWindow() = 0;
  virtual void createPlayEngine() = 0;
  // Whether the active document was restored from a working copy left by an unclean end.
  virtual bool activeDocumentRecovered() = 0;
  virtual void focusMainWindow() = 0;
};

// The output-size questions the application passes on to an open board.
class BoardFormats {
 public:
  virtual ~BoardFormats() = default;
  virtual QSize frameSize(int formatIndex) const = 0;
  virtual void scaleFactors(int formatIndex, float* first, float* second) const = 0;
};

}  // namespace orvella
