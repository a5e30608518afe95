// ECD reader and validation: any bytes are read or refused with ParseError and validated without a
// crash; a file that reads is written again with counts, order and line forms that hold, and its
// rewrite reads back to the same bytes.
#include "reports/ecd/EcdParser.h"
#include "reports/ecd/EcdValidation.h"
#include "reports/ecd/EcdWriter.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    ecd::validateFile(bytes);
    ecd::Fragment fragment;
    try {
        fragment = ecd::readFragment(bytes);
    } catch (const ecd::ParseError &) {
        return 0;
    }
    const QByteArray written = ecd::writeFragment(fragment).bytes;
    for (const ecd::Finding &f : ecd::validatePrior(written, fragment)) {
        for (const char *structural : {"F-LINE", "F-ORDER", "F-ONCE", "F-CNT-BLK", "F-CNT-9900", "F-CNT-TOT"})
            if (f.id == QLatin1String(structural))
                std::abort();
    }
    if (ecd::writeFragment(ecd::readFragment(written)).bytes != written)
        std::abort();
    return 0;
}
