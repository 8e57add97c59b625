// The eQSL windows' pictures for `make screenshot`: the inbox window after a small inbox file was
// read into a fixture log, with a card not in the log (WineQSLin.png), and the upload window with
// the service's answer and the operator's two buttons (WineQSLOut.png beside it).
#include "logbook/online/confirmations/WineQSLOut.h"
#include "logbook/online/confirmations/WineQSLin.h"
#include "logbook/online/confirmations/tests/PictureLog.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    TempXdg xdg;
    if (!PictureLog::Create(xdg)) return 1;
    if (!PictureLog::Save({{"DL1ABC", "20m", "CW", "2024-03-04 10:12:00", "S"},
                           {"F5XYZ/P", "40m", "SSB", "2024-03-05 18:30:00", "W"},
                           {"JA1XX", "15m", "FT8", "2024-03-06 07:01:00", "X"}},
                          [](QSO& q, const QString& letter) { q.eQSL = letter; }))
        return 1;
    const QString file = xdg.path(QStringLiteral("inbox.adi"));
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write("eQSL.cc inbox\r\n<PROGRAMID:21>eQSL.cc DownloadInBox\r\n<EOH>\r\n"
            "<CALL:6>DL1ABC<QSO_DATE:8>20240304<TIME_ON:4>1012<BAND:3>20M<MODE:2>CW<EOR>\r\n"
            "<CALL:5>F5XYZ<QSO_DATE:8>20240305<TIME_ON:4>1835<BAND:3>40M<MODE:3>SSB<EOR>\r\n"
            "<CALL:5>JA1XX<QSO_DATE:8>20240306<TIME_ON:4>0701<BAND:3>15M<MODE:3>FT8<EOR>\r\n"
            "<CALL:5>K1ABC<QSO_DATE:8>20240306<TIME_ON:4>2200<BAND:3>20M<MODE:3>SSB<EOR>\r\n");
    f.close();
    WineQSLin* w = WineQSLin::Show();
    if (!w) return 1;
    w->ReadFile(file);
    PictureLog::WaitForImport(w);
    bool ok = w->grab().save(QString::fromLocal8Bit(argv[1]));
    WineQSLin::CloseInstance();

    WineQSLOut& out = WineQSLOut::Get();
    out.LoadPage(QStringLiteral("<html><body bgcolor=\"#CCCC99\"><h3>Result: 3 out of 3 records added</h3>"
                                "<p>Your upload was processed.</p></body></html>"));
    out.StaticText1->setText(QStringLiteral("Upload successful?"));
    out.ProgressBar1->hide();
    out.PushOkay->show();
    out.PushCancel->show();
    QApplication::processEvents();
    QString second = QString::fromLocal8Bit(argv[1]);
    second.replace(QStringLiteral("WineQSLin"), QStringLiteral("WineQSLOut"));
    ok = out.grab().save(second) && ok;
    WineQSLOut::Close();
    return ok ? 0 : 1;
}
