#pragma once

// The page and object clipboard blocks, and the clipboard they travel on.
//
// A page block is a page count and that many page buffers; an object block an object count and
// that many object buffer records. On the clipboard each block goes under a private MIME type,
// behind a 12-byte header of our own (magic word, version, the data's whole length), so that
// bytes another program put there are recognised as foreign before anything parses them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QMimeData>
#include <QString>

#include "project/page_manager.h"

namespace orvella {

// The clipboard as pages and projects use it; the system one in the program, a memory one in
// tests.
class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Replaces the whole contents; false when the clipboard did not take them.
  virtual bool setMimeData(std::unique_ptr<QMimeData> data) = 0;
  // The current contents; null when empty.
  virtual const QMimeData* mimeData() const = 0;
};

class MemoryClipboard : public Clipboard {
 public:
  bool setMimeData(std::unique_ptr<QMimeData> data) override;
  const QMimeData* mimeData() const override { return data_.get(); }
  // Makes the next setMimeData fail, as a clipboard held by another program does.
  bool refuse = false;

 private:
  std::unique_ptr<QMimeData> data_;
};

// QGuiApplication's clipboard; needs the application object.
class SystemClipboard : public Clipboard {
 public:
  bool setMimeData(std::unique_ptr<QMimeData> data) override;
  const QMimeData* mimeData() const override;
};

enum class ClipboardBlock : uint8_t { Pages, Objects };

inline constexpr char kPagesMimeType[] = "application/x-orvella-pages";
inline constexpr char kObjectsMimeType[] = "application/x-orvella-objects";
inline constexpr size_t kClipboardHeaderSize = 12;
// A page buffer's header; its object records follow.
inline constexpr size_t kPageBufferHeaderSize = 0x264;
inline constexpr uint32_t kClipboardVersion = 1;
// Far beyond any real page or selection; a block claiming more is refused before anything is
// made.
inline constexpr uint32_t kMaxClipboardPages = 10'000;
inline constexpr uint32_t kMaxClipboardObjects = 10'000;

QString clipboardMimeType(ClipboardBlock kind);

// The block behind its header, as it goes on the clipboard.
QByteArray wrapClipboardBlock(ClipboardBlock kind, QByteArrayView block);
// The block inside clipboard data; nullopt when the header is not ours or the length is wrong.
std::optional<QByteArray> unwrapClipboardBlock(ClipboardBlock kind, QByteArrayView data);

// Puts a block on the clipboard as its only contents; false when the clipboard refused it.
bool putClipboardBlock(Clipboard& clipboard, ClipboardBlock kind, QByteArrayView block);
// The block of that kind on the clipboard; nullopt when there is none or its header is wrong.
std::optional<QByteArray> clipboardBlock(const Clipboard& clipboard, ClipboardBlock kind);

// One object's buffer record, WriteFileBuffer's form when `fileForm`. Records carry no length of
// their own, so one of another length than GetBufferSize would garble every later one: false.
bool writeObjectRecord(const CLMXObject& object, ByteWriter& out, bool fileForm = false);

// The object block of these objects (each one's WriteBuffer record); nullopt when an object
// wrote another length than its GetBufferSize.
std::optional<QByteArray> buildObjectBlock(std::span<CLMXObject* const> objects);
// The page block of these pages (each one's ExportToBuffer form); nullopt as above.
std::optional<QByteArray> buildPageBlock(std::span<CPageManager* const> pages);

// The local files a URI list names, in its order: only file: URLs of this machine, never
// fetched or resolved further.
std::vector<QString> localFilePaths(const QMimeData& data);
// Whether the data holds text of its own (QMimeData::hasText also answers for a URI list).
bool hasPlainText(const QMimeData& data);

// Reads a page block: each page record goes into a page made by `newPage` (a page of the pasting
// project) through ImportFromBuffer. All or nothing: nullopt, with every page made destroyed, for a
// malformed block.
using PageFactory = std::function<std::unique_ptr<CPageManager>()>;
std::optional<std::vector<std::unique_ptr<CPageManager>>> readPageBlock(
    QByteArrayView block, const PageFactory& newPage,
    CPageManager::ObjectMaker make = &createObject);

}  // namespace orvella
