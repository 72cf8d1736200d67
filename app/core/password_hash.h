// Salted one-way password hashes (yescrypt, in the crypt(3) text form).
#pragma once

#include <string>

// A new hash of password with a fresh random salt; empty when the system
// cannot make one.
std::string HashPassword(const std::string& password);
// True when stored is a hash this module makes.
bool IsPasswordHash(const std::string& stored);
// True when password hashes to stored (compared in constant time).
bool VerifyPasswordHash(const std::string& password, const std::string& stored);
