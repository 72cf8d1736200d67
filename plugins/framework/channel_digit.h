// The one-digit channel field of recording names: '1' is the first channel and
// so on up to '9'; the tenth channel, which no digit after '9' can name, is '0'.
#pragma once

inline constexpr int kChannelDigitChannels = 10;

inline char ChannelDigit(int channel) {
  return channel == kChannelDigitChannels - 1 ? '0' : static_cast<char>('1' + channel);
}

inline int ChannelOfDigit(char digit) {
  return digit == '0' ? kChannelDigitChannels - 1 : digit - '1';
}
