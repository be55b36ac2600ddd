// The recovery file's reader on any bytes: what it accepts is written back
// byte for byte, and whatever it gives reads back unchanged.
#include "fuzz/FuzzCheck.h"
#include "document/RecoveryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<RecoveryContent> content = ParseRecovery(bytes);
    if (!content)
        return 0;
    const QByteArray written = RecoveryBytes(*content);
    FUZZ_CHECK(written == bytes);
    FUZZ_CHECK(ParseRecovery(written) == content);
    return 0;
}
