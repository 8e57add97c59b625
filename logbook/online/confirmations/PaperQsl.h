#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The working rules of the paper QSL window: status letters, the received date, the history of
// processed cards and the country summary, apart from any widget.
namespace PaperQsl {

// The list's columns.
enum Column { ColId, ColDate, ColTime, ColCall, ColBand, ColMode, ColQsl, ColDxcc, ColCq, ColItu, ColState,
              ColLocator, ColIota, ColumnCount };

// The status after "Got QSL" (case ignored): S, B, N and X become X; everything else R.
QString GotQslStatus(const QString& before);
// A status key (any case) as a letter, or empty when the key sets no status.
QString StatusKey(const QString& key);
// Today's date in UTC as SQL date text: the local clock minus `utcOffsetMinutes`.
QString UtcDate(const QDateTime& localNow, int utcOffsetMinutes);
// One history line of a list row (without its line end).
QString HistoryLine(const QStringList& cells);
// The CW, digital and phone summary letters of a country's status text.
QString CountrySummary(const QString& status);
// Whether a locator shows in the normal colour: empty, or valid (four characters tested with "LL").
bool LocatorLooksValid(const QString& locator);

} // namespace PaperQsl
