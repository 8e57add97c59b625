#include "testing/WindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// A tiny form: a call field, a mode pop-up, a save button, a control array of labels.
class TinyForm : public QWidget {
public:
    QLineEdit* EditCall = new QLineEdit(this);
    QComboBox* PopupMode = new QComboBox(this);
    QPushButton* ButtonSave = new QPushButton(QStringLiteral("Save"), this);
    QLabel* Status[3] = {new QLabel(this), new QLabel(this), new QLabel(this)};
    QTreeWidget* ListLog = new QTreeWidget(this);
    QStringList saved;
    QString chosen;

    TinyForm() {
        setObjectName("WinTiny");
        EditCall->setObjectName("EditCall");
        PopupMode->setObjectName("PopupMode");
        PopupMode->addItems({"CW", "SSB", "FT8"});
        ButtonSave->setObjectName("ButtonSave");
        ListLog->setObjectName("ListLog");
        ListLog->setColumnCount(2);
        for (int i = 0; i < 3; ++i)
            Status[i]->setObjectName(QString("Status(%1)").arg(i));
        connect(ButtonSave, &QPushButton::clicked, this, [this] {
            saved << EditCall->text() + " " + PopupMode->currentText();
            ListLog->addTopLevelItem(
                new QTreeWidgetItem(QStringList{EditCall->text(), PopupMode->currentText()}));
            // The result shows a moment later, as a chained step would.
            QTimer::singleShot(50, this, [this] { Status[2]->setText("saved"); });
        });
        connect(PopupMode, &QComboBox::activated, this, [this](int i) { chosen = PopupMode->itemText(i); });
        resize(300, 200);
    }
};

} // namespace

TEST(WindowDriver, TypesClicksSelectsAndWaitsForTheResult) {
    TinyForm form;
    form.show();
    WindowDriver d(&form);
    EXPECT_EQ(d.find("EditCall"), form.EditCall);
    EXPECT_EQ(d.find("Status", 1), form.Status[1]);
    EXPECT_EQ(d.find<QComboBox>("PopupMode"), form.PopupMode);
    EXPECT_EQ(d.find("WinTiny"), &form);
    EXPECT_EQ(d.find("Nothing"), nullptr);
    EXPECT_EQ(d.find<QLabel>("EditCall"), nullptr);

    EXPECT_TRUE(d.type("EditCall", "dl1abc"));
    EXPECT_EQ(d.text("EditCall"), "dl1abc");
    EXPECT_TRUE(d.replace("EditCall", "EA8XYZ"));
    EXPECT_EQ(form.EditCall->text(), "EA8XYZ");
    EXPECT_TRUE(d.select("PopupMode", "FT8"));
    EXPECT_EQ(form.chosen, "FT8");
    EXPECT_EQ(d.items("PopupMode"), (QStringList{"CW", "SSB", "FT8"}));
    EXPECT_TRUE(d.click("ButtonSave"));
    EXPECT_EQ(form.saved, QStringList{"EA8XYZ FT8"});
    EXPECT_EQ(d.items("ListLog"), QStringList{"EA8XYZ\tFT8"});
    EXPECT_EQ(d.text("Status", 2), "");
    EXPECT_TRUE(WindowDriver::waitUntil([&] { return d.text("Status", 2) == "saved"; }, 2000));
    EXPECT_FALSE(WindowDriver::waitUntil([] { return false; }, 50));

    form.ButtonSave->setEnabled(false);
    EXPECT_FALSE(d.click("ButtonSave")); // a disabled button takes no click
    EXPECT_EQ(form.saved.size(), 1);
}
