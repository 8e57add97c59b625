#pragma once

#include "common/ui/ControlArray.h"
#include "common/ui/FormDesign.h"
#include "common/ui/FormEventMap.h"
#include "logbook/settings/WinConfigPages.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QSize>
#include <QStringList>

#include <span>
#include <vector>

class FormBuilder;
class FormTabPanel;
class QPushButton;
class QWidget;

// The settings window's form: the design tables of its build steps, the controls built from
// them, the tab panel of its twelve pages and the binding of handlers by (control, event). The
// window class inherits it and calls buildForm once on its content; every control is then found
// by its design name (and index for a member of a control array).
class WinConfigFrame {
public:
    static constexpr QSize kDesignSize{800, 459};

    WinConfigFrame() = default;
    WinConfigFrame(const WinConfigFrame&) = delete;
    WinConfigFrame& operator=(const WinConfigFrame&) = delete;
    virtual ~WinConfigFrame() = default;

    // Builds every control of the design tables on `content` (design size 800 by 459), in build
    // order: captions from the window's texts, then the design values. No handler is bound yet, so
    // the design values run none; the window binds its handlers afterwards (on).
    void buildForm(QWidget* content);

    QObject* object(const QString& name, int index = -1) const;
    template <class T> T* control(const QString& name, int index = -1) const {
        return dynamic_cast<T*>(object(name, index));
    }
    // The design row of a control, nullptr for a name the form does not have.
    const FormDesign* designRow(const QString& name, int index = -1) const;
    // The members of a control array by index (empty for a name that is not an array).
    const ControlArray<QObject>& array(const QString& name) const;
    QStringList arrayNames() const;

    // Binds a handler to an event of the control `name`; for a control array, of every member,
    // each call receiving the member's index. False when the name or the event does not fit.
    bool on(const QString& name, FormEvent event, FormHandler handler);

    void showPage(Page page);
    Page currentPage() const;
    FormTabPanel* tabPanel() const;
    QWidget* formContent() const { return content_; }
    FormBuilder* form() const { return form_; }
    const QStringList& formProblems() const;

    // The list colours of the colour scheme: even rows in `lbColour2`, odd rows in `lbColour1`.
    void setListColours(const QColor& lbColour1, const QColor& lbColour2);

    // The button flagged as the window's cancel button (nullptr until it is built).
    QPushButton* cancelButton() const;
    // Escape (from any control that does not take it itself) presses the cancel button, or closes
    // the window while there is none, as the close box does.
    void routeEscapeToCancel(QWidget* window);

    // Every row of the form in build order.
    static std::vector<const FormDesign*> designRows();

private:
    QPointer<QWidget> content_;
    FormBuilder* form_ = nullptr;
    QHash<QString, ControlArray<QObject>> arrays_;
};

// The design tables, one per tab or group of tabs, in build order: the window's own controls first,
// as every page control lies in its tab panel.
std::span<const FormDesign> winConfigFormWindow();
std::span<const FormDesign> winConfigFormGeneral();
std::span<const FormDesign> winConfigFormQsl();
std::span<const FormDesign> winConfigFormTrx();
std::span<const FormDesign> winConfigFormQrgs();
std::span<const FormDesign> winConfigFormCluster();
std::span<const FormDesign> winConfigFormMaps();
std::span<const FormDesign> winConfigFormCW();
std::span<const FormDesign> winConfigFormDigi();
