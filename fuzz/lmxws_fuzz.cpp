// Reads the input as a schedule file. A refused file must say why and leave the schedule alone;
// an accepted one holds only valid items, stays valid under the effect commands, and writes and
// reads back to the same bytes.
#include <cstdint>
#include <cstdlib>

#include "platform/ansi_codec.h"
#include "worship/schedule_file.h"
#include "worship/schedule_model.h"

using namespace orvella;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

QString name(int32_t type) { return QString::number(type); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > static_cast<size_t>(kMaxScheduleFileBytes)) return 0;
  static const AnsiCodePage kPages[] = {AnsiCodePage::Cp1252, AnsiCodePage::Cp949, AnsiCodePage::Cp936};
  setAnsiCodePage(kPages[size % 3]);
  const QByteArrayView bytes(data, static_cast<qsizetype>(size));

  Schedule items;
  items.push_back(std::make_unique<WorshipDef>());
  items.back()->title = QStringLiteral("kept");
  QString error;
  if (!decodeSchedule(bytes, &items, &error)) {
    check(!error.isEmpty());
    check(items.size() == 1 && items.back()->title == QLatin1String("kept"));
    return 0;
  }

  const int value = size > 0 ? static_cast<int8_t>(data[size - 1]) : 0;
  for (auto& item : items) {
    check(checkScheduleItem(*item));
    check(!effectLabel(item->effect, name).isEmpty());
    backgroundLabel(*item);
    for (int command : {760, 761, 764, 765, 8200, 8201}) applyEffectCommand(item->effect, command, value);
    check(checkScheduleItem(*item));
  }

  const QByteArray again = encodeSchedule(items);
  Schedule back;
  check(decodeSchedule(again, &back));
  check(back.size() == items.size());
  check(encodeSchedule(back) == again);

  const int count = static_cast<int>(items.size());
  const std::vector<int> selected = {value % (count + 1), count / 2};
  const std::vector<int> order = movedRowOrder(count, selected, value % (count + 2) - 1);
  check(order.empty() || static_cast<int>(order.size()) == count);
  return 0;
}
