// How the meter cuts requests out of a byte stream and wraps its replies: RTU frames
// (serial lines and RTU over TCP) and Modbus/TCP frames (MBAP header, no CRC).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace meter {

// Longest frame the meter accepts or sends (RTU: 256 bytes; MBAP: 260).
constexpr size_t max_frame_bytes = 260;

// Length, CRC included, of the RTU request that starts at `bytes`:
//   > 0  the frame length (it may still be incomplete: compare with `size`);
//   0    more bytes are needed before the length can be told;
//   -1   a function whose frame length the meter does not know: the frame ends at a
//        pause on the line.
int rtu_request_length(const uint8_t *bytes, size_t size);

// True when the CRC of a whole RTU frame (CRC bytes included) checks.
bool rtu_crc_ok(const uint8_t *bytes, size_t size);

// Appends the CRC (low byte first) to an RTU frame.
void append_crc(std::vector<uint8_t> &frame);

// Length of the Modbus/TCP frame that starts at `bytes`: > 0 the whole frame with its
// 6-byte header; 0 more bytes needed; -1 a header no Modbus/TCP peer sends (protocol id
// not 0, or a length outside 2..254): the connection is not worth keeping.
int mbap_frame_length(const uint8_t *bytes, size_t size);

// The reply as it goes on the wire. `pdu` starts with the function code.
std::vector<uint8_t> wrap_rtu(uint8_t slave, const std::vector<uint8_t> &pdu);
std::vector<uint8_t> wrap_mbap(uint16_t transaction, uint8_t unit, const std::vector<uint8_t> &pdu);

} // namespace meter
