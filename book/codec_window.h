#pragma once

// What the windowed reading of the money file tells tests and measurements
// about itself; nothing the program needs.
namespace MoneyFile::Reading {

// How often, since the process started, a read had to take the whole
// document at once (a document that is not a book, or one laid out so that
// its windows could not be cut).
int wholeReads();

} // namespace MoneyFile::Reading
