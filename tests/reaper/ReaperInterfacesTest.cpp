/*
 * Pins the sixteen raw bytes of two interface identifiers, in the layout of the platform the test
 * is built for, and checks that the two differ.
 */
#include "ReaperInterfaces.h"

#include <gtest/gtest.h>

#include <array>

namespace torvel
{
namespace
{
    std::array<unsigned char, 16> bytesOf (const Steinberg::TUID iid)
    {
        // An array parameter arrives as a pointer, so its size is written out; the unsigned copy
        // compares equal to values above 0x7F.
        std::array<unsigned char, 16> bytes {};
        std::memcpy (bytes.data(), iid, 16);
        return bytes;
    }
} // namespace

// Hosts compare identifiers in their platform's byte order: COM order on
// Windows, the plain order of the four words everywhere else.
TEST (ReaperInterfaces, IdentifiersUseThePlatformsByteOrder)
{
#if COM_COMPATIBLE
    // Against the plain order, the first four bytes are reversed and the next two pairs are each
    // swapped: 04 9B F9 E7 becomes E7 F9 9B 04.
    const std::array<unsigned char, 16> embed { 0xE7, 0xF9, 0x9B, 0x04, 0x74, 0xBC, 0xD0, 0xEA,
                                                0xC4, 0x10, 0x1E, 0x86, 0x7F, 0x72, 0x59, 0x81 };
    const std::array<unsigned char, 16> host { 0x36, 0x5E, 0x65, 0x79, 0xEE, 0x77, 0x67, 0x42,
                                               0xA5, 0x73, 0xFE, 0xF7, 0x49, 0x12, 0xC2, 0x7C };
#else
    const std::array<unsigned char, 16> embed { 0x04, 0x9B, 0xF9, 0xE7, 0xBC, 0x74, 0xEA, 0xD0,
                                                0xC4, 0x10, 0x1E, 0x86, 0x7F, 0x72, 0x59, 0x81 };
    const std::array<unsigned char, 16> host { 0x79, 0x65, 0x5E, 0x36, 0x77, 0xEE, 0x42, 0x67,
                                               0xA5, 0x73, 0xFE, 0xF7, 0x49, 0x12, 0xC2, 0x7C };
    // Checked without COM only, where the code is not an HRESULT.
    static_assert (Steinberg::kNoInterface == -1);
#endif
    EXPECT_EQ (bytesOf (reaper::IReaperUIEmbedInterface::iid), embed);
    EXPECT_EQ (bytesOf (ReaperHostInterface::iid), host);
    EXPECT_FALSE (iidEquals (reaper::IReaperUIEmbedInterface::iid, ReaperHostInterface::iid));
}
} // namespace torvel
