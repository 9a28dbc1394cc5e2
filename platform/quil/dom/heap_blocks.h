#pragma once
// Private to the DOM: in a sanitizer build nothing is kept for reuse, so that
// every node and parse buffer is an allocation of its own the sanitizer can see.
#if defined(__SANITIZE_ADDRESS__)
#define QUIL_DOM_HEAP_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUIL_DOM_HEAP_BLOCKS 1
#endif
#endif
