#pragma once

#include "cartelle/ListModel.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The lists of the DX-call exchange: the downloaded list taken apart, the download list (entries
// the local full-call list lacks) and the upload list (local entries the service lacks), and the
// upload's form body. An entry is the same on both sides when call and country key are equal,
// letter case ignored; dates play no part.
namespace cartelle::DxCalls {

inline constexpr const char* kBoundary = "----WebKitFormBoundaryeDIeSu4W8dg2lffk";
inline constexpr const char* kDownloadPath = "/dx/dxcalls.txt";
inline constexpr const char* kUploadPath = "/dx/AddDxCall.php";

// Replaces the rows of the store `org` by the entries of a download: every CR LF line of 43 to 74
// characters is one entry of seven comma-separated fields; the entity number becomes the local
// country key (DXCC::AdifToDXCC, "##" for none).
void FillDownloaded(ListModel& org, const QString& content);
// The download list: every stored entry the full-call list `calls` lacks, "No DL" ticked for the
// ids in `ignore`, "X" in the hidden cell when the call is held locally under another country.
void InitDlList(ListModel& dl, const ListModel& org, const ListModel& calls, const QList<qint32>& ignore);
// The upload list: every full call not ticked "Private" that the store `org` lacks.
void InitUlList(ListModel& ul, const ListModel& calls, const ListModel& org);

// One line of the uploaded file: call, entity number, from, until, own call, date; CR LF ended.
QByteArray UploadLine(const QString& call, const QString& key, const QString& from, const QString& until,
                      const QString& myCall, const QDate& utcDate);
// The multipart form body of an upload of every row of `ul`.
QByteArray UploadBody(const ListModel& ul, const QString& myCall, const QDate& utcDate);

} // namespace cartelle::DxCalls
