#pragma once

// Fresh memory is expensive: every 4 KiB page of it costs a fault when it
// is first touched, and building the window touches tens of megabytes, as
// does a screen's first pass over a large book. The heap grows once by a
// reserve the kernel may back with 2 MiB pages, so that these take a few
// hundred faults instead of tens of thousands. The reserve is address
// space only until it is used.
//
// Called first thing in main(), by the program and by the harnesses that
// measure it, so that they measure what the program does.
void reserveHeapInHugePages();
