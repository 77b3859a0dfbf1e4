// The simulated meter's request handling through its library's own interface
// (meter/model.h, meter/framing.h): any sequence of requests to a meter of any type.
// Every reply is a well-formed answer to its request (the function or the function
// with the top bit set and an exception code 1..4; a PDU of at most 253 bytes), the
// program's framers take it as the answer to that request, and the meter's own cutting
// of frames agrees with the frames it sends. Time passes after the requests (a written
// clock, interval or setting must not break the meter's tick).
//
// Input: the type code and the slave, then requests: a length byte and that many PDU
// bytes (function code first).
#include "fuzz/check.h"
#include "link/entramado.h"
#include "link/tramas.h"
#include "meter/framing.h"
#include "meter/model.h"

#include <memory>
#include <vector>

namespace {

// A fixed start (1 January 2026, 00:00) so that every run of an input is the same.
constexpr double kWallStart = 1767225600.0;

const meter::Model &template_meter(char type)
{
    static std::unique_ptr<meter::Model> meters[4];
    auto &m = meters[type - '1'];
    if (!m) {
        meter::Options options;
        options.type = type;
        options.history = true;
        options.history_days = 2;
        m = std::make_unique<meter::Model>(options, kWallStart);
    }
    return *m;
}

// The program's view of the meter's reply to `pdu` from `slave`.
void check_with_the_program(uint8_t slave, const uint8_t *pdu, size_t size, const std::vector<uint8_t> &reply)
{
    if (size < 5)
        return; // no request the program builds
    const uint8_t function = pdu[0];
    int hint;
    switch (function) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 16:
        hint = 0;
        break;
    case 14:
        hint = static_cast<int>(reply.size()) + 3; // the whole RTU reply
        break;
    case 20:
        if (reply[0] & 0x80)
            return;
        hint = static_cast<int>(reply.size()) - 4; // the record's data bytes
        break;
    default:
        return;
    }
    std::vector<uint8_t> request(1, slave);
    request.insert(request.end(), pdu, pdu + size);
    const int length = static_cast<int>(request.size());

    const std::vector<uint8_t> rtu = meter::wrap_rtu(slave, reply);
    int taken = 0;
    FUZZ_CHECK(Quor_Trama_RTU(request.data(), length, hint, rtu.data(), static_cast<int>(rtu.size()),
                              &taken) == TRAMA_COMPLETA);
    FUZZ_CHECK(taken == static_cast<int>(rtu.size()));

    std::vector<uint8_t> sent = {0x12, 0x34, 0, 0, 0, static_cast<uint8_t>(length)};
    sent.insert(sent.end(), request.begin(), request.end());
    const std::vector<uint8_t> mbap = meter::wrap_mbap(0x1234, slave, reply);
    FUZZ_CHECK(Quor_Trama_MBAP(sent.data(), static_cast<int>(sent.size()), hint, mbap.data(),
                               static_cast<int>(mbap.size()), &taken) == TRAMA_COMPLETA);
    FUZZ_CHECK(taken == static_cast<int>(mbap.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const char type = static_cast<char>('1' + in.byte() % 4);
    const uint8_t slave = static_cast<uint8_t>(1 + in.byte() % 247);
    meter::Model meter = template_meter(type);

    uint8_t pdu[256];
    for (int requests = 0; !in.empty() && requests < 64; ++requests) {
        const size_t length = 1 + in.byte() % 253;
        const size_t got = in.take(pdu, length);
        if (got == 0)
            break;
        const std::vector<uint8_t> reply = meter.process(pdu, got);
        if (reply.empty())
            continue; // nothing to answer (the simulator sends nothing)
        FUZZ_CHECK(reply.size() <= 253);
        FUZZ_CHECK((reply[0] & 0x7F) == (pdu[0] & 0x7F));
        if (reply[0] & 0x80) {
            FUZZ_CHECK(reply[0] == (pdu[0] | 0x80));
            FUZZ_CHECK(reply.size() == 2 && reply[1] >= 1 && reply[1] <= 4);
        } else {
            FUZZ_CHECK(reply[0] == pdu[0]);
        }
        check_with_the_program(slave, pdu, got, reply);

        // The meter cuts the frames it sends as it cuts those it receives.
        const std::vector<uint8_t> framed = meter::wrap_mbap(7, slave, reply);
        FUZZ_CHECK(meter::mbap_frame_length(framed.data(), framed.size()) == static_cast<int>(framed.size()));
        std::vector<uint8_t> request(1, slave);
        request.insert(request.end(), pdu, pdu + got);
        meter::append_crc(request);
        const int cut = meter::rtu_request_length(request.data(), request.size());
        FUZZ_CHECK(cut >= -1 && cut <= static_cast<int>(meter::max_frame_bytes) + 8);
        FUZZ_CHECK(meter::rtu_crc_ok(request.data(), request.size()));
    }
    meter.tick(kWallStart + 1.0);
    meter.tick(kWallStart + 61.0);
    return 0;
}
