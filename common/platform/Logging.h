#pragma once

// One logging category per folder, "talvor.<folder>", so one subsystem's traffic can be traced with
// QT_LOGGING_RULES (for example "talvor.rig.debug=true" for the transceiver, "talvor.online.debug=true"
// for the web services). Debug output is off by default. A password, key or session token is never
// logged, whatever the category.

#include <QLoggingCategory>

const QLoggingCategory& lcPlatform();
const QLoggingCategory& lcPrefs();
const QLoggingCategory& lcRecords();
const QLoggingCategory& lcUi();
const QLoggingCategory& lcTexts();
const QLoggingCategory& lcDb();
const QLoggingCategory& lcFormats();
const QLoggingCategory& lcApp();
const QLoggingCategory& lcRig();
const QLoggingCategory& lcSettings();
const QLoggingCategory& lcCluster();
const QLoggingCategory& lcOnline();
const QLoggingCategory& lcWidgets();
const QLoggingCategory& lcSearch();
const QLoggingCategory& lcOperating();
const QLoggingCategory& lcQsl();
const QLoggingCategory& lcMaps();
const QLoggingCategory& lcMedia();
const QLoggingCategory& lcCartelle();
const QLoggingCategory& lcPontaleur();
