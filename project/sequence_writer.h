// Numbered TGA or PNG sequences turned into one ANI32 animation file in the sequence's folder.
#pragma once

#include <QString>
#include <QStringList>

// Writes "<time stamp>.ANI32" into `folder` from the frame files `names` (bare names in `folder`,
// in order), and sets `name` to the new file's bare name. The frame size is the first frame's;
// frames that cannot be read or are of another size are skipped. Progress goes to the
// prompter's progress dialog. True when at least one frame was written; on failure no file is
// left behind.
bool WriteAni32File(const QStringList& names, const QString& folder, QString* name);

namespace orvella {

// The conversion the insert command runs for a chosen frame file: its sequence becomes an ANI32
// file, whose bare name `name` gets. Message 7103 is shown when it fails.
bool convertImageSequence(const QString& firstFile, QString* name);

}  // namespace orvella
