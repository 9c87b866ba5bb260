// The stored forms of a page: the page record of the project file, the snapshot of undo records,
// the page buffer (play page copies and the page clipboard) and the object clipboard block.

#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include <QMimeData>

#include "objects/text_object.h"
#include "platform/archive.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "project/page_background.h"
#include "project/page_clipboard.h"
#include "project/page_manager.h"
#include "project/page_thumbnail.h"
#include "project/project_file.h"
#include "records/record_bytes.h"
#include "records/record_header.h"

using orvella::ArchiveReader;
using orvella::ArchiveStatus;
using orvella::ArchiveWriter;
using orvella::ByteReader;
using orvella::ByteWriter;

namespace {

constexpr size_t kBufferNameUnits = 260;
// A type code is the least an object buffer record holds.
constexpr size_t kMinObjectRecord = 4;

template <orvella::StoredRecord T>
void writeRecord(ByteWriter& out, const T& record) {
  std::array<uint8_t, sizeof(T)> bytes;
  std::memcpy(bytes.data(), &record, sizeof(T));
  out.bytes(bytes);
}

template <orvella::StoredRecord T>
void readRecord(ByteReader& in, T* record) {
  const std::span<const uint8_t> bytes = in.bytes(sizeof(T));
  if (bytes.size() == sizeof(T)) std::memcpy(static_cast<void*>(record), bytes.data(), sizeof(T));
}

bool isBareName(const QString& name) {
  return !orvella::joinBareName(QStringLiteral("."), name).isEmpty();
}

// What every stored form holds of a page, read whole before any of it reaches the page.
struct StoredPage {
  int32_t type = orvella::kPageStill;
  QString thumbnailName;
  int32_t backgroundEnabled = 0;
  QString backgroundName;
  orvella::ScrollBands bands;
  stPageEffect effect = orvella::kDefaultPageEffect;
  stBlink blink;
  stTyping typing;
  CPageManager::ObjectList objects;
};

// Fields of the record and the snapshot. Only the record holds the blink settings.
enum class ArchiveForm : uint8_t { Record, Snapshot };

// A page inside a page's object list would be a page owning a page: refused.
thread_local int pageLoadDepth = 0;

class PageLoadScope {
 public:
  PageLoadScope() { ++pageLoadDepth; }
  ~PageLoadScope() { --pageLoadDepth; }
  PageLoadScope(const PageLoadScope&) = delete;
  PageLoadScope& operator=(const PageLoadScope&) = delete;
  bool nested() const { return pageLoadDepth > 1; }
};

QString backgroundName(const CPageManager& page) {
  const orvella::PageBackground* b = page.background();
  return b ? b->fileName() : QString();
}

int32_t backgroundEnabled(const CPageManager& page) {
  const orvella::PageBackground* b = page.background();
  return b && b->isEnabled() ? 1 : 0;
}

// The page's own background, made when the page holds none (or another kind).
CPageBackground& ownBackground(CPageManager& page) {
  if (auto* own = dynamic_cast<CPageBackground*>(page.background())) return *own;
  page.setBackground(std::make_unique<CPageBackground>(&page));
  return static_cast<CPageBackground&>(*page.background());
}

void storeFields(const CPageManager& page, ArchiveWriter& out, ArchiveForm form) {
  out.i32(page.pageType());
  out.u32(static_cast<uint32_t>(page.objects().size()));
  out.writeString(page.thumbnailName());
  out.i32(backgroundEnabled(page));
  out.writeString(backgroundName(page));
  out.i32(page.bands().index);
  out.i32(page.bands().count);
  out.f32(page.bands().fraction);
  writeRecord(out, page.effect());
  if (form == ArchiveForm::Record) writeRecord(out, page.blink());
  out.writeObjectList(page.objects());
}

bool loadFields(ArchiveReader& in, ArchiveForm form, StoredPage* p) {
  p->type = in.i32();
  in.u32();  // the object count; the list carries its own
  p->thumbnailName = in.readString();
  p->backgroundEnabled = in.i32();
  const size_t nameAt = in.offset();
  p->backgroundName = in.readString();
  p->bands.index = in.i32();
  p->bands.count = in.i32();
  p->bands.fraction = in.f32();
  readRecord(in, &p->effect);
  if (form == ArchiveForm::Record) readRecord(in, &p->blink);
  if (!in.ok()) return false;
  // Names from files are joined to the project's folders: only bare names. A thumbnail is only a
  // picture of the page, so a bad name just makes a new thumbnail; a background name is content.
  if (!p->backgroundName.isEmpty() && !isBareName(p->backgroundName)) {
    in.fail(ArchiveStatus::BadRecord, nameAt);
    return false;
  }
  if (!isBareName(p->thumbnailName) ||
      p->thumbnailName.size() > orvella::kMaxThumbnailNameLength)
    p->thumbnailName.clear();
  return in.readObjectList(p->objects);
}

void takeBackground(CPageManager& page, const QString& name, int32_t enabled) {
  CPageBackground& background = ownBackground(page);
  if (name.isEmpty() || !background.SetFileName(name)) background.Clear();
  background.setEnabled(enabled != 0);
}

void takeObjects(CPageManager& page, CPageManager::ObjectList objects) {
  page.DeleteAllObjects();
  for (auto& object : objects) page.AddObject(std::move(object));
}

// The 260-unit name field of a page buffer. Longer names keep their first 259 units.
void writeNameField(ByteWriter& out, const QString& name) {
  const qsizetype n = std::min<qsizetype>(name.size(), kBufferNameUnits - 1);
  for (qsizetype i = 0; i < n; ++i) out.u16(name[i].unicode());
  for (size_t i = static_cast<size_t>(n); i < kBufferNameUnits; ++i) out.u16(0);
}

// The units before the first NUL; a field without one names nothing.
QString readNameField(ByteReader& in) {
  const std::span<const uint8_t> bytes = in.bytes(kBufferNameUnits * 2);
  QString name;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) return name;
    name += QChar(unit);
  }
  return {};
}

enum class BufferForm : uint8_t { File, Export };

bool writeBuffer(const CPageManager& page, ByteWriter& out, BufferForm form) {
  QString background = backgroundName(page);
  if (form == BufferForm::Export && !background.isEmpty() && page.project())
    background = orvella::joinBareName(page.project()->objectFolder(), background);
  out.i32(page.pageType());
  out.u32(static_cast<uint32_t>(page.objects().size()));
  writeNameField(out, background);
  out.i32(backgroundEnabled(page));
  out.i32(page.bands().index);
  out.i32(page.bands().count);
  out.f32(page.bands().fraction);
  writeRecord(out, page.effect());
  writeRecord(out, page.blink());
  writeRecord(out, page.typing());
  for (const auto& object : page.objects())
    if (!orvella::writeObjectRecord(*object, out, form == BufferForm::File)) return false;
  return true;
}

// How objects read their buffer records.
enum class ObjectRead : uint8_t { File, Paste, PasteIntoView };

// Reads `count` object records. An unknown type code or a record that does not fit fails the
// whole read (records have no length, so nothing after it can be found); an object that refuses
// its record (its media is gone) is dropped.
bool readObjectRecords(ByteReader& in, uint32_t count, CPageManager* page,
                       CPageManager::ObjectMaker make, ObjectRead how,
                       CPageManager::ObjectList* out) {
  if (count > orvella::kMaxClipboardObjects || count > in.remaining() / kMinObjectRecord)
    return false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t at = in.offset();
    const int32_t type = in.i32();
    if (!in.ok() || type < orvella::kObjectText || type > orvella::kObjectGroup) return false;
    std::unique_ptr<CLMXObject> object = make(type, page);
    if (!object) return false;
    in.seek(at);  // the object reads its record from the type code on
    const bool read = how == ObjectRead::File
                          ? object->ReadFileBuffer(in)
                          : object->ReadBuffer(in, how == ObjectRead::PasteIntoView);
    if (!in.ok() || in.offset() == at) return false;
    if (read) out->push_back(std::move(object));
  }
  return true;
}

bool readBuffer(ByteReader& in, CPageManager* page, CPageManager::ObjectMaker make,
                ObjectRead how, StoredPage* p) {
  p->type = in.i32();
  const uint32_t count = in.u32();
  p->backgroundName = readNameField(in);
  p->backgroundEnabled = in.i32();
  p->bands.index = in.i32();
  p->bands.count = in.i32();
  p->bands.fraction = in.f32();
  readRecord(in, &p->effect);
  readRecord(in, &p->blink);
  readRecord(in, &p->typing);
  if (!in.ok()) return false;
  return readObjectRecords(in, count, page, make, how, &p->objects);
}

// The fields every buffer reader takes over; the background is the caller's.
void takeBufferFields(CPageManager& page, StoredPage& p) {
  page.setPageType(p.type);
  page.setBands(p.bands);
  page.setEffect(p.effect);
  page.setBlink(p.blink);
  page.setTyping(p.typing);
  takeObjects(page, std::move(p.objects));
}

}  // namespace

// Page record --------------------------------------------------------------------------------

void CPageManager::store(ArchiveWriter& out) const {
  orvella::writeRecordHeader(out);
  storeFields(*this, out, ArchiveForm::Record);
}

bool CPageManager::load(ArchiveReader& in) {
  const PageLoadScope scope;
  if (scope.nested()) return false;
  orvella::readRecordHeader(in);
  StoredPage p;
  if (!loadFields(in, ArchiveForm::Record, &p)) return false;
  pageType_ = p.type;
  thumbnailName_ = p.thumbnailName;
  takeBackground(*this, p.backgroundName, p.backgroundEnabled);
  bands_ = p.bands;
  effect_ = p.effect;
  blink_ = p.blink;
  typing_ = stTyping{};  // not stored in the record
  takeObjects(*this, std::move(p.objects));
  return true;
}

// Snapshot -----------------------------------------------------------------------------------

void CPageManager::storeSnapshot(ArchiveWriter& out) const {
  storeFields(*this, out, ArchiveForm::Snapshot);
}

bool CPageManager::loadSnapshot(ArchiveReader& in) {
  const PageLoadScope scope;
  StoredPage p;
  if (scope.nested() || !loadFields(in, ArchiveForm::Snapshot, &p)) return false;
  pageType_ = p.type;
  // A name the snapshot could not vouch for leaves the page its own thumbnail.
  if (!p.thumbnailName.isEmpty()) thumbnailName_ = p.thumbnailName;
  takeBackground(*this, p.backgroundName, p.backgroundEnabled);
  bands_ = p.bands;
  effect_ = p.effect;
  takeObjects(*this, std::move(p.objects));
  for (const auto& object : objects_) object->SetPage(this);
  PrepareObjects(false);
  UpdatePageText();
  SetModified(true);
  return true;
}

// Page buffer --------------------------------------------------------------------------------

size_t CPageManager::GetBufferSize() const {
  size_t size = orvella::kPageBufferHeaderSize;
  for (const auto& object : objects_) size += static_cast<size_t>(std::max(object->GetBufferSize(), 0));
  return size;
}

bool CPageManager::WriteToBuffer(ByteWriter& out) const {
  return writeBuffer(*this, out, BufferForm::File);
}

bool CPageManager::ExportToBuffer(ByteWriter& out) const {
  return writeBuffer(*this, out, BufferForm::Export);
}

bool CPageManager::ReadFromBuffer(ByteReader& in, ObjectMaker make) {
  StoredPage p;
  if (!readBuffer(in, this, make, ObjectRead::File, &p)) return false;
  // The play page's copy names its background as the page does: a bare name.
  if (!p.backgroundName.isEmpty() && !isBareName(p.backgroundName)) return false;
  takeBackground(*this, p.backgroundName, p.backgroundEnabled);
  takeBufferFields(*this, p);
  return true;
}

bool CPageManager::ImportFromBuffer(ByteReader& in, ObjectMaker make) {
  StoredPage p;
  if (!readBuffer(in, this, make, ObjectRead::Paste, &p)) return false;
  // A pasted page names its background by full path: it is brought into this project, or the
  // page goes without.
  CPageBackground& background = ownBackground(*this);
  if (!p.backgroundName.isEmpty() && FileExists(p.backgroundName) &&
      background.ImportFile(p.backgroundName))
    background.setEnabled(p.backgroundEnabled != 0);
  else
    background.Clear();
  takeBufferFields(*this, p);
  return true;
}

// Object clipboard ---------------------------------------------------------------------------

bool CPageManager::CopyToClipboard(orvella::Clipboard& clipboard) const {
  if (!CanCopySelection()) return false;
  if (HasTextRangeSelected()) {
    // The selected characters as a one-text block, and as plain text for other programs.
    const auto* text = dynamic_cast<const CLMXObjectText*>(selection_.front());
    if (!text) return false;
    ByteWriter out;
    out.u32(1);
    text->WriteSelectionBuffer(out);
    auto data = std::make_unique<QMimeData>();
    data->setData(orvella::clipboardMimeType(orvella::ClipboardBlock::Objects),
                  orvella::wrapClipboardBlock(orvella::ClipboardBlock::Objects, out.data()));
    data->setText(text->GetName().mid(text->selectionStart(),
                                      text->selectionEnd() - text->selectionStart()));
    return clipboard.setMimeData(std::move(data));
  }
  const std::optional<QByteArray> block = orvella::buildObjectBlock(selection_);
  return block && orvella::putClipboardBlock(clipboard, orvella::ClipboardBlock::Objects, *block);
}

bool CPageManager::ReadObjectClipboard(QByteArrayView block, CPageManager* currentPage,
                                       ObjectMaker make) {
  ByteReader in(block);
  const uint32_t count = in.u32();
  ObjectList read;
  if (!in.ok() || !readObjectRecords(in, count, this, make, ObjectRead::PasteIntoView, &read) ||
      in.remaining() != 0)
    return false;
  for (auto& object : read) {
    if (object->Prepare() == orvella::ObjectOutcome::Remove) continue;
    CLMXObject* added = AddObject(std::move(object));
    if (currentPage == this) AddToSelection(added);
  }
  return true;
}

bool CPageManager::AddTextFromString(const QString& text, CPageManager* currentPage) {
  auto object = std::make_unique<CLMXObjectText>(this);
  if (!object->SetTextString(text) || object->Prepare() == orvella::ObjectOutcome::Remove)
    return false;
  object->CentreInPage();
  CLMXObject* added = AddObject(std::move(object));
  if (currentPage == this) AddToSelection(added);
  return true;
}

// Thumbnail ----------------------------------------------------------------------------------

bool CPageManager::writeThumbnailFile() const {
  if (!project_ || !thumbnailPixels_ || thumbnailName_.isEmpty()) return false;
  const size_t bytes = static_cast<size_t>(thumbWidth_) * static_cast<size_t>(thumbHeight_) * 4;
  return RewritePageThumbnail(project_->dataFolder(), thumbnailName_,
                              std::span<const uint8_t>(thumbnailPixels_.get(), bytes), thumbWidth_, thumbHeight_);
}

bool CPageManager::RewriteThumbnail() {
  if (!IsModified()) return true;
  if (!writeThumbnailFile()) return false;
  SetModified(false);
  return true;
}

bool CPageManager::RemakeThumbnail() {
  RenderThumbnail();
  return writeThumbnailFile();
}
