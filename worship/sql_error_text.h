#pragma once

#include <QString>

class QSqlError;

namespace orvella {

// A database error as one sentence for a message: what the driver was doing, then what the
// database said ("Unable to fetch row: disk I/O error"). QSqlError::text() puts the two side by
// side with a blank, which reads as one run-on phrase. Empty for no error.
QString sqlErrorText(const QSqlError& error);

}  // namespace orvella
