#pragma once
// The wire form of engine audio: consecutive IEEE 754 binary32 samples, little-endian, no header.

#include "shared-identity/Result.h"
#include "tindrel-native-support/TindrelNativeAdapter.h"

#include <QByteArray>

#include <vector>

namespace vz::TindrelNativePCMCodec {

QByteArray encodeFloat32LittleEndian(const std::vector<float>& samples);
// Fails with invalidPCMData when the byte count is not a multiple of 4.
Result<std::vector<float>, TindrelNativeAdapterError> decodeFloat32LittleEndian(const QByteArray& data);

} // namespace vz::TindrelNativePCMCodec
