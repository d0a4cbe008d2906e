// Replies from an SFTP server: the reader's cursor takes numbers, strings and attribute blocks
// in any order the input picks, and a read that finds too little leaves the cursor where it
// was (a string stays after a length whose bytes are missing); the status and handle checks
// either pass or throw the client's own failure.

#include "FuzzInput.h"

#include "Pods/SFTP/SFTPClient.h"
#include "Pods/SFTP/SFTPError.h"
#include "Pods/SFTP/SFTPPackets.h"
#include "Pods/SFTP/SFTPReader.h"

using namespace quenby;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::FuzzInput input(data, size);
    const quint8 type = input.byte();
    const int steps = input.below(16);
    SFTPReader reader { QByteArray(input.rest().toByteArray()), 0 };
    const SFTPClient::Packet packet { type, reader };

    for (int i = 0; i < steps && reader.remaining() >= 0; ++i) {
        const qsizetype before = reader.offset;
        bool read = false;
        switch (quint8(reader.data.isEmpty() ? i : reader.data.at(i % reader.data.size())) % 5) {
        case 0:
            read = reader.uint8().has_value();
            break;
        case 1:
            read = reader.uint32().has_value();
            break;
        case 2:
            read = reader.uint64().has_value();
            break;
        case 3: {
            const std::optional<QByteArray> string = reader.string();
            read = string.has_value();
            if (!read)
                FUZZ_CHECK(reader.offset == before || reader.offset == before + 4);
            break;
        }
        default:
            read = reader.attributes().has_value();
            break;
        }
        FUZZ_CHECK(reader.offset >= before && reader.offset <= reader.data.size());
        if (!read && reader.offset != before + 4)
            FUZZ_CHECK(reader.offset == before);
    }

    try {
        SFTPClient::status(packet);
    } catch (const SFTPError &) { }
    try {
        (void)SFTPPackets::handleOf(packet);
    } catch (const SFTPError &) { }
    return 0;
}
