#pragma once

#include <QDir>
#include <QString>

#include "project/project_manager.h"

namespace orvella::test {

// A project's document without a file: its Data and Object folders in `folder`, made at once.
class FakeDocument : public ProjectDocument {
 public:
  explicit FakeDocument(const QString& folder) : folder_(folder) {
    QDir().mkpath(dataFolder());
    QDir().mkpath(objectFolder());
  }
  QString dataFolder() const override { return folder_ + "/Data/"; }
  QString objectFolder() const override { return folder_ + "/Object/"; }

 private:
  QString folder_;
};

}  // namespace orvella::test
