#include "plugins/decks/dvtransport/external_device.h"

#include <cstring>

namespace dvtransport {

uint8_t SendAvc(IAMExtTransport& transport, const uint8_t* command, size_t length) {
    // The driver writes its reply over the command, which may be longer than what was sent.
    uint8_t buffer[512] = {};
    std::memcpy(buffer, command, length);
    long size = static_cast<long>(length);
    if (FAILED(transport.GetTransportBasicParameters(kRawAvcCommand, &size,
                                                     reinterpret_cast<LPOLESTR*>(buffer)))) {
        return 0;
    }
    return buffer[0];
}

}  // namespace dvtransport
