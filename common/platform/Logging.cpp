#include "common/platform/Logging.h"

// Info and above are shown by default, debug only when a rule turns it on.
#define TALVOR_CATEGORY(function, name)                                                                \
    const QLoggingCategory& function() {                                                               \
        static const QLoggingCategory category(name, QtInfoMsg);                                       \
        return category;                                                                               \
    }

TALVOR_CATEGORY(lcPlatform, "talvor.platform")
TALVOR_CATEGORY(lcPrefs, "talvor.prefs")
TALVOR_CATEGORY(lcRecords, "talvor.records")
TALVOR_CATEGORY(lcUi, "talvor.ui")
TALVOR_CATEGORY(lcTexts, "talvor.texts")
TALVOR_CATEGORY(lcDb, "talvor.db")
TALVOR_CATEGORY(lcFormats, "talvor.formats")
TALVOR_CATEGORY(lcApp, "talvor.app")
TALVOR_CATEGORY(lcRig, "talvor.rig")
TALVOR_CATEGORY(lcSettings, "talvor.settings")
TALVOR_CATEGORY(lcCluster, "talvor.cluster")
TALVOR_CATEGORY(lcOnline, "talvor.online")
TALVOR_CATEGORY(lcWidgets, "talvor.widgets")
TALVOR_CATEGORY(lcSearch, "talvor.search")
TALVOR_CATEGORY(lcOperating, "talvor.operating")
TALVOR_CATEGORY(lcQsl, "talvor.qsl")
TALVOR_CATEGORY(lcMaps, "talvor.maps")
TALVOR_CATEGORY(lcMedia, "talvor.media")
TALVOR_CATEGORY(lcCartelle, "talvor.cartelle")
TALVOR_CATEGORY(lcPontaleur, "talvor.pontaleur")
