/*
 * Packs pages and objects into clipboard blocks and reads them back. Going out, a build function
 * writes a count and the records, and putClipboardBlock adds the header and hands over the MIME
 * data. Coming in, clipboardBlock picks the matching format and checks the header before a caller
 * such as readPageBlock parses the contents. A failing step gives nullopt or false, not a partial
 * block. The calls go through the Clipboard interface, so they work the same on the system
 * clipboard and on the one in memory.
 */
#include "project/page_clipboard.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

#include "platform/byte_reader.h"

namespace orvella {

namespace {

// "OVPG" and "OVOB" as little-endian words.
constexpr uint32_t kPagesMagic = 0x4750564F;
constexpr uint32_t kObjectsMagic = 0x424F564F;

uint32_t magicOf(ClipboardBlock kind) {
  return kind == ClipboardBlock::Pages ? kPagesMagic : kObjectsMagic;
}

// A count, then each item's record.
template <class Item, class Write>
std::optional<QByteArray> buildBlock(std::span<Item* const> items, Write write) {
  ByteWriter out;
  out.u32(static_cast<uint32_t>(items.size()));
  for (Item* item : items)
    if (!write(*item, out)) return std::nullopt;
  return out.take();
}

}  // namespace

bool MemoryClipboard::setMimeData(std::unique_ptr<QMimeData> data) {
  // Refused data is destroyed on return and the previous contents stay.
  if (refuse) return false;
  data_ = std::move(data);
  return true;
}

bool SystemClipboard::setMimeData(std::unique_ptr<QMimeData> data) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard || !data) return false;
  // Only the first format is compared, which is enough for putClipboardBlock's single one. Type
  // and bytes are copied now because the data object is given away below.
  const QString type = data->formats().value(0);
  const QByteArray expected = data->data(type);
  clipboard->setMimeData(data.release());  // the clipboard owns it now
  // Another program can hold the clipboard; what it holds afterwards is what counts.
  const QMimeData* now = clipboard->mimeData();
  return now && now->data(type) == expected;
}

const QMimeData* SystemClipboard::mimeData() const {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

QString clipboardMimeType(ClipboardBlock kind) {
  return QString::fromLatin1(kind == ClipboardBlock::Pages ? kPagesMimeType : kObjectsMimeType);
}

QByteArray wrapClipboardBlock(ClipboardBlock kind, QByteArrayView block) {
  ByteWriter out;
  out.u32(magicOf(kind));
  out.u32(kClipboardVersion);
  // The length counts the header too: a block of 100 bytes is stored as 112.
  out.u32(static_cast<uint32_t>(kClipboardHeaderSize + static_cast<size_t>(block.size())));
  out.bytes({reinterpret_cast<const uint8_t*>(block.data()), static_cast<size_t>(block.size())});
  return out.take();
}

std::optional<QByteArray> unwrapClipboardBlock(ClipboardBlock kind, QByteArrayView data) {
  ByteReader in(data);
  const uint32_t magic = in.u32();
  const uint32_t version = in.u32();
  const uint32_t length = in.u32();
  // Data shorter than the header fails ok(), so the slice below stays in range. The exact length
  // match refuses data that was cut short or padded.
  if (!in.ok() || magic != magicOf(kind) || version != kClipboardVersion ||
      length != static_cast<size_t>(data.size()))
    return std::nullopt;
  return data.sliced(kClipboardHeaderSize).toByteArray();
}

bool putClipboardBlock(Clipboard& clipboard, ClipboardBlock kind, QByteArrayView block) {
  auto data = std::make_unique<QMimeData>();
  data->setData(clipboardMimeType(kind), wrapClipboardBlock(kind, block));
  return clipboard.setMimeData(std::move(data));
}

std::optional<QByteArray> clipboardBlock(const Clipboard& clipboard, ClipboardBlock kind) {
  const QMimeData* data = clipboard.mimeData();
  const QString type = clipboardMimeType(kind);
  if (!data || !data->hasFormat(type)) return std::nullopt;
  return unwrapClipboardBlock(kind, data->data(type));
}

bool writeObjectRecord(const CLMXObject& object, ByteWriter& out, bool fileForm) {
  const size_t start = out.position();
  if (fileForm)
    object.WriteFileBuffer(out);
  else
    object.WriteBuffer(out);
  // Compares the bytes really written with the size the object announced.
  return out.position() - start == static_cast<size_t>(object.GetBufferSize());
}

std::optional<QByteArray> buildObjectBlock(std::span<CLMXObject* const> objects) {
  return buildBlock(objects, [](const CLMXObject& object, ByteWriter& out) {
    return writeObjectRecord(object, out);
  });
}

std::optional<QByteArray> buildPageBlock(std::span<CPageManager* const> pages) {
  return buildBlock(pages, [](const CPageManager& page, ByteWriter& out) {
    return page.ExportToBuffer(out);
  });
}

std::vector<QString> localFilePaths(const QMimeData& data) {
  std::vector<QString> paths;
  if (!data.hasUrls()) return paths;
  for (const QUrl& url : data.urls()) {
    // A remote host in a file: URL is another machine's file.
    if (!url.isLocalFile() || !(url.host().isEmpty() || url.host() == u"localhost")) continue;
    // Decoding turns escapes such as %20 back into the characters of the real file name.
    const QString path = url.path(QUrl::FullyDecoded);
    if (!path.isEmpty()) paths.push_back(path);
  }
  return paths;
}

bool hasPlainText(const QMimeData& data) {
  const QStringList formats = data.formats();
  // Matching the start also accepts forms with parameters, such as text/plain;charset=utf-8.
  return std::any_of(formats.begin(), formats.end(),
                     [](const QString& f) { return f.startsWith(u"text/plain"); });
}

std::optional<std::vector<std::unique_ptr<CPageManager>>> readPageBlock(
    QByteArrayView block, const PageFactory& newPage, CPageManager::ObjectMaker make) {
  ByteReader in(block);
  const uint32_t count = in.u32();
  // Dividing the remaining bytes avoids an overflowing product. A page header takes 0x264 = 612
  // bytes, so 2000 bytes can hold at most 3 pages and a count of 4 is refused before reserve()
  // allocates for it.
  if (!in.ok() || count > kMaxClipboardPages || count > in.remaining() / kPageBufferHeaderSize)
    return std::nullopt;
  std::vector<std::unique_ptr<CPageManager>> pages;
  pages.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    std::unique_ptr<CPageManager> page = newPage();
    if (!page || !page->ImportFromBuffer(in, make)) return std::nullopt;
    pages.push_back(std::move(page));
  }
  // Bytes left after the last page mean that the count and the records disagree, so the pages
  // already read are dropped as well.
  if (in.remaining() != 0) return std::nullopt;
  return pages;
}

}  // namespace orvella
