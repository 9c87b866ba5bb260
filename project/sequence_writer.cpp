/*
 * Turns a numbered image sequence into one animation file. The conversion starts from a chosen
 * file, collects the names of its sequence and hands them to the writing step, which takes the
 * size from the first frame, then decodes each frame into one shared buffer and passes it to the
 * writer. The caller's name is set only after the writer has finished, so a failure leaves it as
 * it was.
 */
#include "project/sequence_writer.h"

#include <memory>
#include <new>

#include <QFileInfo>

#include "platform/folders.h"
#include "platform/prompter.h"
#include "platform/strings.h"
#include "project/media_import.h"
#include "render/ani_file.h"
#include "render/image_file.h"
#include "resources/string_ids.h"

namespace {

QString counterText(int i, int n) { return QStringLiteral("%1 / %2").arg(i).arg(n); }

}  // namespace

bool WriteAni32File(const QStringList& names, const QString& folder, QString* name) {
  const int n = static_cast<int>(names.size());
  // A name joined to the folder must stay in it: anything else counts as unreadable.
  const QString first = n < 1 ? QString() : orvella::joinBareName(folder, names[0]);
  if (first.isEmpty()) return false;

  std::unique_ptr<orvella::Progress> progress = orvella::prompter().openProgress();
  progress->setTitle(orvella::loadString(orvella::kStrConverting));

  QString newName;
  QString path;
  if (!MakeUniqueFile(folder, &newName, QStringLiteral("ANI32"), &path)) return false;

  const QSize size = GetImageFileSize(first);
  // Both sides are bounded before they are multiplied for the buffer, and a size with no width or
  // height ends here too.
  if (size.width() < 1 || size.height() < 1 || size.width() > orvella::kAnimationMaxSide ||
      size.height() > orvella::kAnimationMaxSide)
    return false;
  const size_t pixels = static_cast<size_t>(size.width()) * static_cast<size_t>(size.height());
  std::unique_ptr<uint32_t[]> frame(new (std::nothrow) uint32_t[pixels]);
  if (!frame) return false;

  // Frames start past room for a full table, whatever number of them turns out readable. The
  // writer works on a temporary file, so a failure leaves nothing behind.
  orvella::Ani32Writer writer;
  // With 100 names the first frame starts at byte 420, and it stays there even if only 60 of them
  // decode.
  if (!writer.open(path, size.width(), size.height(), n, 20 + 4 * static_cast<uint64_t>(n)))
    return false;

  progress->setRange(0, 100);
  progress->setText(counterText(0, n));
  progress->setPos(0);
  int shown = 0;
  for (int i = 0; i < n; ++i) {
    const QString framePath = orvella::joinBareName(folder, names[i]);
    if (!framePath.isEmpty() && LoadImageFileInto(framePath, frame.get(), size))
      writer.writeFrame(frame.get());
    if (writer.failed()) return false;
    progress->setText(counterText(i, n));
    // Progress counts names tried, including skipped ones: with 250 names, i = 5 gives 2, and the
    // dialog is moved only when the whole percentage changes.
    const int pos = static_cast<int>(int64_t{i} * 100 / n);
    if (pos != shown) progress->setPos(shown = pos);
  }
  if (writer.frameCount() < 1 || !writer.finish()) return false;
  *name = newName;
  return true;
}

namespace orvella {

bool convertImageSequence(const QString& firstFile, QString* name) {
  QStringList names;
  FindImageSequence(&names, firstFile);
  if (!names.isEmpty() && WriteAni32File(names, QFileInfo(firstFile).absolutePath(), name))
    return true;
  showMessage(kMsgConversionFailed);
  return false;
}

}  // namespace orvella
