// Stored-password conversion of the configuration store (the two forms a
// password item takes in the ini files, chosen by the encryption lock).
//
// This stand-in's "encrypted" form is a reversible ENCODING, not encryption:
// the prefix "{pw64}" followed by the base64 of the text. It gives NO
// protection to anyone who can read the file; it only keeps the two forms
// apart, so that a value is never encoded twice or decoded when plain.
#pragma once

// Buffers of both functions: 160 bytes (at most 159 characters and the NUL).
enum { PW_DATA_BUFFER_SIZE = 160 };

// Results: 0 done (output written as text); otherwise output is the empty text.
enum {
    PW_DATA_OK = 0,
    PW_DATA_BAD_ARGUMENT = 1,
    PW_DATA_TOO_LONG = 2,      // input over 159 characters, or the result would be
    PW_DATA_WRONG_FORM = 3,    // encrypt: already encoded; decrypt: not encoded
    PW_DATA_DAMAGED = 4,       // decrypt: the encoded text is broken
};

int pw_data_encrypt(const char* input, char* output);
int pw_data_decrypt(const char* input, char* output);
