#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The name hash of "BSA\0" archives (versions 103, 104, 105), the 64-bit
// number stored little-endian before each folder and file record, by which
// the game finds a name. Names are taken as the archive's bytes.
//
// A name is hashed lower-cased (ASCII letters) with '/' read as '\'. A
// folder's whole path is its stem; a file's own name (no folder) is split
// at its last '.' into a stem and an extension that keeps the dot.
//   bits 0-7    the stem's last byte
//   bits 8-15   its last but one, when the stem is longer than two
//   bits 16-23  the stem's length
//   bits 24-31  its first byte
//   bits 32-63  R(the stem without its first and last two bytes) + R(the
//               extension), where R folds bytes as r = r * 0x1003F + byte,
//               modulo 2^32
// Four extensions mark the low half: ".kf" 0x80, ".nif" 0x8000, ".dds"
// 0x8080, ".wav" 0x80000000.
quint64 Bsa10xFolderHash(QByteArrayView Path);
quint64 Bsa10xFileHash(QByteArrayView FileName);
