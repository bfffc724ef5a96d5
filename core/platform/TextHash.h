#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <string_view>
#include <type_traits>

// A quick hash of a text's code units (or bytes) for the program's own tables: FNV-1a,
// its bits then mixed as MurmurHash3's 64-bit finaliser mixes them, so that
// the low bits an open table uses spread well. Qt's keyed string hash costs
// more than the rest of filing a name. Seed (Qt's per-process seed, say)
// starts it, so that names chosen to collide in one run need not collide in
// another.
template <typename TUnits> quint64 TextHash(const TUnits& Units, quint64 Seed = 0) noexcept {
    quint64 H = 14695981039346656037ull ^ Seed;
    for (const auto C : Units)
        H = (H ^ quint64(std::make_unsigned_t<decltype(C)>(C))) * 1099511628211ull;
    H ^= H >> 33;
    H *= 0xff51afd7ed558ccdull;
    H ^= H >> 33;
    H *= 0xc4ceb9fe1a85ec53ull;
    return H ^ (H >> 33);
}
inline quint64 TextHash(QStringView Text, quint64 Seed = 0) noexcept {
    return TextHash(
        std::u16string_view(reinterpret_cast<const char16_t*>(Text.utf16()), size_t(Text.size())),
        Seed);
}
// The same over bytes (names as the disk spells them).
inline quint64 TextHash(QByteArrayView Bytes, quint64 Seed = 0) noexcept {
    return TextHash(std::string_view(Bytes.data(), size_t(Bytes.size())), Seed);
}
