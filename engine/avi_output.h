// Writer of a conversion's AVI 1.0 file: one video stream and up to eight
// PCM audio tracks, chunks interleaved as they come, an "idx1" index at the
// end. A 2048-byte header area is reserved at the start and filled at close.
// Every failure is returned (-1 or null) with its code in AviLastError().
#pragma once

#include <cstdint>

enum AviError : int {
  kAviErrNone = 0,
  kAviErrSizeLimit = 1,     // the file would reach 4 GiB
  kAviErrOpen = 2,          // the file cannot be created
  kAviErrWrite = 4,         // a write failed
  kAviErrWriteIndex = 5,    // the index could not be written at close
  kAviErrWriteHeader = 6,   // the header could not be written
  kAviErrNotWritable = 7,   // no writer, or one not open for writing
  kAviErrNoMemory = 8,      // the index could not grow
  kAviErrTooManyTracks = 9  // a ninth audio track
};

constexpr int kAviMaxAudioTracks = 8;
constexpr uint32_t kAviHeaderBytes = 2048;

struct AviOutput;

// Starts the file (owner read and write) and reserves the header area; null
// on failure. It is written beside path under a temporary name and takes
// path's place at a successful AviClose, so that an earlier file at path
// (or what a link there points at) is untouched until then.
AviOutput* AviOpenOutput(const char* path);
// Stores the video stream and writes the header as known so far; a
// compressor "RGB" is stored as 0. 0, or -1.
int AviSetVideo(AviOutput* avi, int width, int height, double framesPerSecond,
                const char* compressor);
// Adds an audio track and writes the header as known so far. 0, or -1.
int AviSetAudio(AviOutput* avi, int channels, int samplesPerSecond, int bits, int formatTag,
                int kbitPerSecond);
// Appends a "00db" chunk; an empty one marks a dropped (repeated) frame.
// Its index entry is added only once the chunk is in the file. 0, or -1.
int AviWriteFrame(AviOutput* avi, const uint8_t* data, uint32_t length, int keyFrame);
// Appends a "01wb" chunk of the first audio track. 0, or -1.
int AviWriteAudio(AviOutput* avi, const uint8_t* data, uint32_t length);
// Writes the index and the final header, cuts the file to its length, closes
// it and frees the writer, whatever fails. 0 with the file at its path; -1
// (also after any earlier failed write, whose code it gives) with the file
// at its path only when nothing was there before.
int AviClose(AviOutput* avi);
// Code of the last failure on this thread.
int AviLastError();
