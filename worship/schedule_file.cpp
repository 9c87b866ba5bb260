/*
 * Turns a schedule into bytes and back, and moves those bytes to and from files. Saving checks
 * each item, encodes them all in memory and then writes. Loading reads the whole file, decodes
 * into a local list and hands that over only once the last byte is accounted for. The format has
 * no field tags, so the write and read helpers must handle the same fields in the same order.
 */
#include "worship/schedule_file.h"

#include "platform/archive.h"
#include "platform/files.h"
#include "platform/folders.h"

namespace orvella {

namespace {

constexpr char kExtension[] = "lmxws";

// The smallest item: five empty 8-bit strings, six int32, the effect block and both marker arrays.
constexpr size_t kMinItemBytes = 5 * 1 + 6 * 4 + sizeof(stPageEffect) + 2 * 4 * kMaxWorshipMarkers;

// Eleven int32, 44 bytes, in the order readEffect takes them. kMinItemBytes counts this block as
// sizeof(stPageEffect), so a field added to the struct but not here would make that minimum too
// large.
void writeEffect(ArchiveWriter& w, const stPageEffect& e) {
  for (int32_t v : {e.inType, e.inSpeed, e.holdSeconds, e.inFade, e.outType, e.outSpeed, e.gapSeconds,
                    e.outFade, e.repeatCount, e.rollDelay, e.discard})
    w.i32(v);
}

stPageEffect readEffect(ArchiveReader& r) {
  stPageEffect e;
  e.inType = r.i32();
  e.inSpeed = r.i32();
  e.holdSeconds = r.i32();
  e.inFade = r.i32();
  e.outType = r.i32();
  e.outSpeed = r.i32();
  e.gapSeconds = r.i32();
  e.outFade = r.i32();
  e.repeatCount = r.i32();
  e.rollDelay = r.i32();
  e.discard = r.i32();
  return e;
}

void writeItem(ArchiveWriter& w, const WorshipDef& item) {
  w.writeString(item.label);
  w.i32(item.recordId);
  w.i32(item.number);
  w.i32(item.verse);
  w.writeString(item.table);
  w.writeString(item.title);
  w.writeString(item.content);
  w.i32(item.hasBackground);
  w.writeString(item.background);
  writeEffect(w, item.effect);
  w.i32(item.kind);
  w.i32(item.markerCount);
  // Both arrays go out in full whatever markerCount says, so only the strings make an item's size
  // vary.
  for (int32_t v : item.markers) w.i32(v);
  for (int32_t v : item.markerValues) w.i32(v);
}

// Fields in file order; a short read leaves the reader bad and the rest zero.
std::unique_ptr<WorshipDef> readItem(ArchiveReader& r) {
  auto item = std::make_unique<WorshipDef>();
  // The stored fields are all overwritten below, so this matters only for what the file does not
  // carry, such as the laid-out text.
  ResetWorshipItem(item.get(), 0, 0, kWorshipBible);
  item->label = r.readString();
  item->recordId = r.i32();
  item->number = r.i32();
  item->verse = r.i32();
  item->table = r.readString();
  item->title = r.readString();
  item->content = r.readString();
  item->hasBackground = r.i32();
  item->background = r.readString();
  item->effect = readEffect(r);
  item->kind = r.i32();
  item->markerCount = r.i32();
  for (int32_t& v : item->markers) v = r.i32();
  for (int32_t& v : item->markerValues) v = r.i32();
  return item;
}

// Returns false so that a caller can report and fail in one statement; a null error is allowed.
bool setError(QString* error, const QString& text) {
  if (error) *error = text;
  return false;
}

// Takes the zero-based index and shows it from one: index 0 reads "item 1".
QString readFault(const ArchiveReader& r, size_t item) {
  const QString where = QStringLiteral("item %1, byte %2").arg(item + 1).arg(r.faultOffset());
  if (r.status() == ArchiveStatus::BadCount)
    return QStringLiteral("A text is longer than the rest of the file (%1).").arg(where);
  return QStringLiteral("The file ends inside an item (%1).").arg(where);
}

bool isFlag(int32_t v) { return v == 0 || v == 1; }
bool isTransition(int32_t v) { return v >= 0 && v <= kLastTransition; }
bool isSpeed(int32_t v) { return v >= kMinEffectSpeed && v <= kMaxEffectSpeed; }

}  // namespace

bool checkScheduleItem(const WorshipDef& item, QString* why) {
  // Gives texts such as "kind 7 is out of range", which the callers wrap with the item's number.
  auto refuse = [why](const char* field, int64_t value) {
    return setError(why, QStringLiteral("%1 %2 is out of range").arg(QLatin1String(field)).arg(value));
  };
  const stPageEffect& e = item.effect;
  if (item.kind < 0 || item.kind >= kWorshipKindCount) return refuse("kind", item.kind);
  if (item.markerCount < 0 || item.markerCount > kMaxWorshipMarkers)
    return refuse("marker count", item.markerCount);
  // The count was bounded just above, so i stays inside both arrays. Entries past markerCount are
  // not looked at.
  for (int i = 0; i < item.markerCount; ++i) {
    if (item.markers[i] < 0) return refuse("marker", item.markers[i]);
    const int32_t value = item.markerValues[i];
    // In a reading the value is a role, so 5 is refused there but accepted in a hymn.
    if (value < 0 || (item.kind == kWorshipReading && value > kRoleAll)) return refuse("marker value", value);
  }
  if (!isFlag(item.hasBackground)) return refuse("background flag", item.hasBackground);
  if (!isTransition(e.inType)) return refuse("in-effect type", e.inType);
  if (!isTransition(e.outType)) return refuse("out-effect type", e.outType);
  if (!isSpeed(e.inSpeed)) return refuse("in-speed", e.inSpeed);
  if (!isSpeed(e.outSpeed)) return refuse("out-speed", e.outSpeed);
  if (!isFlag(e.inFade)) return refuse("in-fade flag", e.inFade);
  if (!isFlag(e.outFade)) return refuse("out-fade flag", e.outFade);
  if (!isFlag(e.discard)) return refuse("discard flag", e.discard);
  for (int32_t time : {e.holdSeconds, e.gapSeconds, e.repeatCount, e.rollDelay})
    if (time < 0) return refuse("effect time", time);
  // An item without a table passes. A bad name is cut to 40 characters to keep the message short.
  if (!item.table.isEmpty() && !isWorshipTable(item.table))
    return setError(why, QStringLiteral("table \"%1\" is not a worship table").arg(item.table.left(40)));
  return true;
}

QByteArray encodeSchedule(const Schedule& items) {
  ArchiveWriter w;
  w.i32(static_cast<int32_t>(items.size()));
  for (const auto& item : items) writeItem(w, *item);
  return w.take();
}

bool decodeSchedule(QByteArrayView bytes, Schedule* items, QString* error) {
  ArchiveReader r(bytes);
  const int32_t count = r.i32();
  if (!r.ok()) return setError(error, QStringLiteral("The file is too short to hold a schedule."));
  // A negative count becomes 0, so a file of just those four bytes loads as an empty schedule.
  const size_t n = count > 0 ? static_cast<size_t>(count) : 0;
  // Keeps a false count from reserving memory the file could not fill. With a minimum of 233
  // bytes, 1000 remaining bytes allow 4 items and a count of 5 is refused. Dividing avoids the
  // overflow that multiplying n could cause.
  if (n > r.remaining() / kMinItemBytes)
    return setError(error, QStringLiteral("The file is too short for its %1 items.").arg(n));
  Schedule read;
  read.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // Kept for the message below, because after the read the reader already stands past the item.
    const size_t at = r.offset();
    std::unique_ptr<WorshipDef> item = readItem(r);
    // Has to come before the field check: a short read leaves zeros, and a speed of 0 would be
    // reported as out of range instead of the file's early end.
    if (!r.ok()) return setError(error, readFault(r, i));
    QString why;
    if (!checkScheduleItem(*item, &why))
      return setError(error, QStringLiteral("Item %1 (byte %2): %3.").arg(i + 1).arg(at).arg(why));
    read.push_back(std::move(item));
  }
  if (r.remaining() != 0)
    return setError(error, QStringLiteral("%1 unexpected bytes follow the last item (byte %2).")
                               .arg(r.remaining())
                               .arg(r.offset()));
  *items = std::move(read);
  return true;
}

bool readScheduleFile(const QString& path, Schedule* items, QString* error) {
  QByteArray bytes;
  if (!readWholeFile(path, &bytes, kMaxScheduleFileBytes, error)) return false;
  return decodeSchedule(bytes, items, error);
}

bool writeScheduleFile(const QString& path, const Schedule& items, QString* error) {
  // The whole list is checked before encoding starts, so one refused item leaves an existing file
  // at path as it was.
  for (size_t i = 0; i < items.size(); ++i) {
    QString why;
    if (!checkScheduleItem(*items[i], &why))
      return setError(error, QStringLiteral("Item %1 cannot be saved: %2.").arg(i + 1).arg(why));
  }
  return writeFileAtomically(path, encodeSchedule(items), error);
}

// kExtension has no dot, so this compares against the bare extension; scheduleSaveName adds the
// dot itself.
bool isScheduleFileName(const QString& path) { return GetExtension(path) == QLatin1String(kExtension); }

QString scheduleSaveName(const QString& chosen) {
  return RemoveExtension(chosen) + '.' + QLatin1String(kExtension);
}

}  // namespace orvella
