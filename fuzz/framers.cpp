// The reply framers fed as the engine feeds them: the serial engine reads the 3-byte
// head, then as many bytes as the framer asks for; the TCP engine gathers segments into
// its 600-byte buffer, looks after each one and drops whole frames of other
// transactions. Whatever arrives, the framer must never ask for a length the caller's
// reply buffer was not sized for, never ask for nothing more while incomplete, and call
// a reply complete only when it answers the request; its verdict on a prefix must not
// change when more bytes follow.
//
// Input: flags (bit 0 Modbus/TCP framing, bit 1 the TCP pipe for RTU frames), request
// length, the request, the length hint (16 bits, signed), the transaction id, a seed
// for the segment sizes, then the bytes the peer sends.
#include "fuzz/check.h"
#include "link/entramado.h"
#include "link/motor.h"
#include "link/tramas.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct Request {
    const uint8_t *pdu = nullptr; // slave, function, fields (no header, no CRC)
    int length = 0;
    int hint = 0;
};

int count_of(const Request &q)
{
    return q.length >= 6 ? (q.pdu[4] << 8) | q.pdu[5] : -1;
}

// The longest reply (RTU, CRC included) the engine's callers size their buffers for
// (link/motor.h), never above the longest RTU frame.
int reply_bound(const Request &q)
{
    int bound = QUOR_MAX_RTU;
    const int n = count_of(q);
    switch (q.length >= 2 ? q.pdu[1] : -1) {
    case 1:
    case 2:
        if (n >= 0)
            bound = (n + 7) / 8 + 5;
        break;
    case 3:
    case 4:
        if (n >= 0)
            bound = 2 * n + 5;
        break;
    case 5:
    case 6:
    case 15:
    case 16:
        bound = 8;
        break;
    case 14:
        bound = q.hint >= 5 ? q.hint : QUOR_MAX_RTU;
        break;
    case 20:
        bound = q.hint + 7;
        break;
    default:
        break;
    }
    return std::min(std::max(bound, 5), QUOR_MAX_RTU);
}

// A reply PDU (slave, function, data; no CRC, no header) called complete answers the
// request: its slave, its function, its length, the echo of a write.
void check_answers(const Request &q, const uint8_t *r, int size)
{
    FUZZ_CHECK(size >= 2);
    if (q.length >= 1)
        FUZZ_CHECK(r[0] == q.pdu[0]);
    if (q.length < 2)
        return;
    FUZZ_CHECK((r[1] & 0x7F) == (q.pdu[1] & 0x7F));
    if (r[1] & 0x80) {
        FUZZ_CHECK(size == 3);
        return;
    }
    const int n = count_of(q);
    switch (r[1]) {
    case 1:
    case 2:
        if (n >= 0)
            FUZZ_CHECK(size == 3 + (n + 7) / 8 && r[2] == (n + 7) / 8);
        break;
    case 3:
    case 4:
        if (n >= 0)
            FUZZ_CHECK(size == 3 + 2 * n && r[2] == 2 * n);
        break;
    case 5:
    case 6:
    case 15:
    case 16:
        FUZZ_CHECK(size == 6);
        if (q.length >= 6)
            FUZZ_CHECK(std::memcmp(r + 2, q.pdu + 2, 4) == 0);
        break;
    case 20:
        FUZZ_CHECK(size == q.hint + 5 && r[2] == q.hint + 2);
        break;
    default:
        break;
    }
}

struct Verdict {
    int state;
    int length;
};

Verdict rtu(const Request &q, const uint8_t *bytes, int count)
{
    Verdict v{-1, -1};
    v.state = Quor_Trama_RTU(q.pdu, q.length, q.hint, bytes, count, &v.length);
    return v;
}

Verdict mbap(const std::vector<uint8_t> &sent, const Request &q, const uint8_t *bytes, int count)
{
    Verdict v{-1, -1};
    v.state = Quor_Trama_MBAP(sent.data(), static_cast<int>(sent.size()), q.hint, bytes, count, &v.length);
    return v;
}

// Checks one verdict on `count` bytes at `bytes`.
void check_rtu(const Request &q, const uint8_t *bytes, int count, Verdict v)
{
    switch (v.state) {
    case TRAMA_INCOMPLETA:
        FUZZ_CHECK(v.length > count); // there is always something to wait for
        FUZZ_CHECK(v.length <= reply_bound(q));
        break;
    case TRAMA_COMPLETA:
        FUZZ_CHECK(v.length >= 5 && v.length <= count && v.length <= reply_bound(q));
        FUZZ_CHECK(Quor_CRC16(bytes, v.length) == 0);
        check_answers(q, bytes, v.length - 2);
        if (q.length >= 2 && q.pdu[1] == 14 && q.hint >= 5 && !(bytes[1] & 0x80))
            FUZZ_CHECK(v.length == std::min(q.hint, QUOR_MAX_RTU));
        break;
    case TRAMA_DANADA:
        break;
    default:
        FUZZ_CHECK(false); // TRAMA_AJENA is a Modbus/TCP verdict
    }
}

void check_mbap(const std::vector<uint8_t> &sent, const Request &q, const uint8_t *bytes, int count,
                Verdict v)
{
    switch (v.state) {
    case TRAMA_INCOMPLETA:
        FUZZ_CHECK(v.length > count);
        FUZZ_CHECK(v.length <= QUOR_MAX_MBAP);
        break;
    case TRAMA_AJENA:
        FUZZ_CHECK(v.length >= 8 && v.length <= count);
        FUZZ_CHECK(bytes[0] != sent[0] || bytes[1] != sent[1]);
        break;
    case TRAMA_COMPLETA:
        FUZZ_CHECK(v.length >= 8 && v.length <= count);
        FUZZ_CHECK(bytes[0] == sent[0] && bytes[1] == sent[1] && bytes[2] == 0 && bytes[3] == 0);
        FUZZ_CHECK(v.length == 6 + ((bytes[4] << 8) | bytes[5]));
        // The reply buffer gets the PDU: no longer than the RTU bound without the CRC.
        FUZZ_CHECK(v.length - 6 <= reply_bound(q) - 2);
        check_answers(q, bytes + 6, v.length - 6);
        break;
    case TRAMA_DANADA:
        break;
    default:
        FUZZ_CHECK(false);
    }
}

// A final verdict stands when more bytes follow; so does the length of a frame (a
// damaged reply's length only says how much was looked at).
void same_verdict(Verdict first, Verdict later)
{
    FUZZ_CHECK(later.state == first.state);
    if (first.state != TRAMA_DANADA)
        FUZZ_CHECK(later.length == first.length);
}

// Segment sizes 1..64 from a small generator.
class Segments {
public:
    explicit Segments(uint8_t seed) : state_(seed * 2654435761u + 1) {}
    int next()
    {
        state_ = state_ * 1103515245u + 12345u;
        return 1 + static_cast<int>((state_ >> 16) % 64);
    }

private:
    uint32_t state_;
};

void serial_engine(const Request &q, const uint8_t *stream, int available, Segments &segments)
{
    int received = std::min(3, available);
    if (received < 3)
        return; // no head: -1 without asking the framer
    Verdict v = rtu(q, stream, received);
    check_rtu(q, stream, received, v);
    while (v.state == TRAMA_INCOMPLETA) {
        int got = std::min({v.length - received, segments.next(), available - received});
        if (got <= 0)
            return; // the time-out ends it
        received += got;
        v = rtu(q, stream, received);
        check_rtu(q, stream, received, v);
    }
    // More bytes behind do not change the verdict.
    same_verdict(v, rtu(q, stream, available));
}

void tcp_engine(bool modbus_tcp, const std::vector<uint8_t> &sent, const Request &q, const uint8_t *stream,
                int available, Segments &segments)
{
    uint8_t buffer[QUOR_TAM_BUFFER_TCP];
    int held = 0;
    int offset = 0; // stream bytes taken so far
    while (offset < available) {
        // One segment in, as far as the buffer has room.
        int n = std::min({segments.next(), available - offset, QUOR_TAM_BUFFER_TCP - held});
        if (n <= 0)
            return; // buffer full: the wait ends with its time-out
        std::memcpy(buffer + held, stream + offset, static_cast<size_t>(n));
        held += n;
        offset += n;
        for (;;) {
            Verdict v = modbus_tcp ? mbap(sent, q, buffer, held) : rtu(q, buffer, held);
            if (modbus_tcp)
                check_mbap(sent, q, buffer, held, v);
            else
                check_rtu(q, buffer, held, v);
            if (v.state == TRAMA_AJENA) {
                held -= v.length;
                std::memmove(buffer, buffer + v.length, static_cast<size_t>(held));
                continue;
            }
            if (v.state == TRAMA_INCOMPLETA)
                break;
            // Final: what follows in the stream does not change it.
            uint8_t more[QUOR_TAM_BUFFER_TCP];
            std::memcpy(more, buffer, static_cast<size_t>(held));
            int extra = std::min(available - offset, QUOR_TAM_BUFFER_TCP - held);
            std::memcpy(more + held, stream + offset, static_cast<size_t>(extra));
            same_verdict(v, modbus_tcp ? mbap(sent, q, more, held + extra) : rtu(q, more, held + extra));
            return;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t flags = in.byte();
    const bool modbus_tcp = flags & 1;
    const bool tcp_pipe = modbus_tcp || (flags & 2);

    // The engine sends requests of 2..254 bytes (without CRC).
    uint8_t pdu[QUOR_TAM_TRAMA] = {};
    Request q;
    q.length = 2 + in.byte() % 40;
    in.take(pdu, static_cast<size_t>(q.length));
    q.pdu = pdu;
    q.hint = static_cast<int16_t>(in.word());
    const uint16_t tid = in.word();
    Segments segments(in.byte());

    std::vector<uint8_t> sent;
    if (modbus_tcp) {
        sent = {static_cast<uint8_t>(tid >> 8), static_cast<uint8_t>(tid & 0xFF), 0, 0, 0,
                static_cast<uint8_t>(q.length)};
        sent.insert(sent.end(), pdu, pdu + q.length);
    }
    const int available = static_cast<int>(std::min<size_t>(in.left(), 1200));
    if (tcp_pipe)
        tcp_engine(modbus_tcp, sent, q, in.rest(), available, segments);
    else
        serial_engine(q, in.rest(), available, segments);
    return 0;
}
