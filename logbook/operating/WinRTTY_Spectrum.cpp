// WinRTTY_Spectrum: the waterfall colours, the spectrum and waterfall pictures, the tone overlay
// and tuning by a click into the display.
#include "logbook/operating/WinRTTY.h"

#include "common/ui/FormControls.h"
#include "logbook/app/MainWindow.h"
#include "logbook/rig/TRCVR.h"

#include <QComboBox>
#include <QPainter>
#include <QToolButton>

#include <cstring>

using RTTYCalc::Mode;

void WinRTTY::MakeColorsTable(int db) {
    m_wfColorTable = RTTYCalc::ColorsTable(db);
}

void WinRTTY::PopDB_Change() {
    if (opened_) MakeColorsTable(PopDB->currentText().section(QLatin1Char(' '), 0, 0).toInt());
}

namespace {

// Every row one up; the last row keeps its pixels until it is drawn.
void scrollUp(QImage& image) {
    if (image.isNull()) return;
    const qsizetype row = image.bytesPerLine();
    uchar* bits = image.bits();
    std::memmove(bits, bits + row, std::size_t(row * (image.height() - 1)));
}

} // namespace

void WinRTTY::MakeSpectrum(const QString& spectrum) {
    if (!opened_ || pic.isNull()) return;
    const RTTYCalc::Span s = span();
    if (PopSpectrum->currentIndex() == 1) {
        scrollUp(pic);
        for (int i = 0; i < 186; ++i)
            pic.setPixel(i, 53, m_wfColorTable[std::size_t(RTTYCalc::WaterfallLevel(spectrum, s, i))]);
    } else {
        pic = QImage(186, 54, QImage::Format_ARGB32);
        pic.fill(Qt::transparent);
        QPainter p(&pic);
        p.setPen(QColor(186, 207, 155));
        p.drawRect(0, 0, CanSpectrum->width() - 1, CanSpectrum->height() - 1);
        p.setPen(Qt::black);
        int last = RTTYCalc::SpectrumY(spectrum, s, 0, CanSpectrum->height());
        for (int i = 1; i < 186; ++i) {
            const int y = RTTYCalc::SpectrumY(spectrum, s, i, CanSpectrum->height());
            p.drawLine(i, y, i - 1, last);
            last = y;
        }
    }
    CanSpectrum->update();
    scrollUp(pic2);
    const double fc = PopPSKMode->isHidden() ? (tones.markRX + tones.spaceRX) / 2 : tones.toneRX;
    const int first = RTTYCalc::ZoomFirstCharacter(fc);
    for (int i = 0; i < 90; ++i)
        pic2.setPixel(i, 29, m_wfColorTable[std::size_t(RTTYCalc::LevelAt(spectrum, first + i))]);
    CanSpectrum2->update();
}

void WinRTTY::DrawTones() {
    if (!opened_) return;
    const bool cocoa = (RTTYInterface >= 1 && RTTYInterface <= 3) || PSKInterface == 1;
    if (!cocoa) return;
    const RTTYCalc::Span s = span();
    StaticLowerEnd->setText(QString::number(s.lower));
    StaticUpperEnd->setText(QString::number(s.upper()));
    const Mode m = mode();
    auto marks = [&](QPainter& p, const QColor& colour, double low, double high, int textY, bool pair) {
        p.setPen(colour);
        if (low < s.lower) {
            p.drawText(1, textY, QStringLiteral("<--"));
        } else if (high > s.upper()) {
            p.drawText(165, textY, QStringLiteral("-->"));
        } else {
            const int h = CanTones->height() - 1;
            p.drawLine(RTTYCalc::ToneX(s, low), 0, RTTYCalc::ToneX(s, low), h);
            if (pair) p.drawLine(RTTYCalc::ToneX(s, high), 0, RTTYCalc::ToneX(s, high), h);
        }
    };
    if (m == Mode::RTTY || m == Mode::PSK) {
        StaticRXFreq->setText(
            QString::number(RTTYCalc::RoundHalfAway(m == Mode::RTTY ? tones.markRX : tones.toneRX)));
        picTones = QImage(186, 54, QImage::Format_ARGB32);
        picTones.fill(Qt::transparent);
        QPainter p(&picTones);
        if (m == Mode::RTTY) {
            // A pair whose space lies below the span points left, one whose mark lies above it
            // points right.
            marks(p, QColor(250, 20, 250), tones.spaceRX, tones.markRX, 45, true);
            marks(p, QColor(10, 200, 10), tones.spaceTX, tones.markTX, 25, true);
        } else {
            marks(p, QColor(250, 20, 250), tones.toneRX, tones.toneRX, 45, false);
            marks(p, QColor(10, 200, 10), tones.toneTX, tones.toneTX, 25, false);
        }
    }
    CanTones->update();
    CalculateRX_QRG();
}

bool WinRTTY::CanSpectrum_MouseDown(int x, int y, Qt::KeyboardModifiers modifiers) {
    const RTTYCalc::Span s = span();
    // The original's Command key is Ctrl here, its Control key Meta.
    if (modifiers & Qt::ControlModifier) {
        const double kHz =
            RTTYCalc::ClickTuneKHz(s, x, tones.markRX, MainWindow::TrxQRG(), TRCVR::DataSideBand1);
        if (kHz != 0) TRCVR::SetVFOA(kHz);
        return false;
    }
    const double f = RTTYCalc::ClickHz(s, x);
    const bool locked = (modifiers & Qt::MetaModifier) || BevelTxLock->isChecked();
    const Mode m = mode();
    if (m == Mode::RTTY) {
        tones.markRX = f;
        tones.spaceRX = f + 170;
        if (!locked) {
            tones.markTX = tones.markRX;
            tones.spaceTX = tones.spaceRX;
        }
        Script(QStringLiteral("SetRxTones"), {tones.markRX, tones.spaceRX});
        Script(QStringLiteral("SetTxTones"), {tones.markTX, tones.spaceTX});
    } else if (m == Mode::PSK) {
        Script(QStringLiteral("SetBPSKRxTones"), {f});
        tones.toneRX = f;
        if (!locked) {
            Script(QStringLiteral("SetBPSKTxTones"), {f});
            tones.toneTX = f;
        }
    }
    DrawTones();
    Script(QStringLiteral("SetReplayTime"),
           {RTTYCalc::ModeWord(editMode()), RTTYCalc::ReplayValue(y, CanSpectrum->height())});
    return false;
}

void WinRTTY::PopSpectrum_Change() {
    if (!PopDB) return;
    if (PopSpectrum->currentIndex() == 1) {
        pic = QImage(186, 54, QImage::Format_ARGB32);
        pic.fill(QColor(22, 13, 130));
        CanSpectrum->update();
    }
    PopDB->setVisible(PopSpectrum->currentIndex() == 1);
    DrawTones();
}
