// Grid-translation INI reader: any file content loads or is refused with platform::Error; never a
// crash, and a loaded file answers lookups.
#include "platform/Error.h"
#include "platform/i18n/GridLocalizer.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    platform::i18n::GridLocalizer localizer;
    try {
        if (localizer.load(path)) {
            if (!localizer.isActive())
                std::abort();
            localizer.text(QStringLiteral("cxSGridNoDataInfoText"), QStringLiteral("x"));
            localizer.languages();
        }
    } catch (const platform::Error &) {
        if (localizer.isActive())
            std::abort();
    }
    return 0;
}
