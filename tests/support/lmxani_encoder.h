// A test-only writer of LMXANI data: Huffman code lengths from byte counts, the packed code-length
// table, the coded bit stream, whole compressed blocks, frame records and files. The program only
// reads these; the tests and benchmarks make their inputs with this. Plain C++.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace orvella::test {

using CodeLengths = std::array<int, 256>;

// Huffman code lengths for the byte counts, none above maxLength (1..32). A byte that occurs gets
// a length; one that does not gets 0. A single occurring byte gets length 1; no bytes at all give
// byte 0 length 1, so that every result makes a decoder.
CodeLengths huffmanCodeLengths(const std::array<uint64_t, 256>& counts, int maxLength = 32);
CodeLengths huffmanCodeLengths(std::span<const uint8_t> data, int maxLength = 32);

// The code of every byte as the decoder assigns them: from the longest length down, counting up
// within a length from the highest byte value, halving between lengths.
std::array<uint32_t, 256> canonicalCodes(const CodeLengths& lengths);

// The packed table: nibbles, high nibble first, with bank escapes and repeat counts; the last byte
// is padded with a zero nibble. Lengths must be 0..38.
std::vector<uint8_t> packCodeLengths(const CodeLengths& lengths);

// The bit stream of data under the codes of lengths (every byte of data must have a length),
// most significant bit first, the last byte padded with zero bits.
std::vector<uint8_t> huffmanEncodeBits(std::span<const uint8_t> data, const CodeLengths& lengths);

// A compressed block as a frame record holds it: the packed table, then the stream.
std::vector<uint8_t> huffmanEncodeBlock(std::span<const uint8_t> data, int maxLength = 32);

// A frame record: half the decoded byte count (u32), the block's length (u32), the block. The
// data's length must be even.
std::vector<uint8_t> lmxaniFrameRecord(std::span<const uint8_t> pixels);

// A whole file: frame count, width and height, the frame offsets, then the frame records in
// order. Every frame holds width * height * 4 bytes.
std::vector<uint8_t> lmxaniFile(int width, int height,
                                const std::vector<std::vector<uint8_t>>& frames);

}  // namespace orvella::test
