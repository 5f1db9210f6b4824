/*
 * Checks that the hash depends on a key drawn once per process, and that the parts added keep
 * their borders. Forked children hash the same text as the parent and send the result back through
 * a pipe.
 */
#include "platform/keyed_hash.h"

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <gtest/gtest.h>

namespace velafon {
namespace {

uint64_t HashOfAText() {
  return KeyedHash().Add("call-1").Add(1).Get();
}

// Each child draws the key as a new process does, since the parent has yet to use it.
uint64_t HashOfATextInAChild() {
  int pipeEnds[2];
  EXPECT_EQ(pipe(pipeEnds), 0);
  const pid_t child = fork();
  if (child == 0) {
    const uint64_t hash = HashOfAText();
    // Leaves without running the exit handlers copied from the parent.
    _exit(write(pipeEnds[1], &hash, sizeof hash) == sizeof hash ? 0 : 1);
  }
  // With this end open, the read would wait forever if the child died without writing.
  close(pipeEnds[1]);
  uint64_t hash = 0;
  EXPECT_EQ(read(pipeEnds[0], &hash, sizeof hash), static_cast<ssize_t>(sizeof hash));
  close(pipeEnds[0]);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(status, 0);
  return hash;
}

TEST(KeyedHash, EachProcessHasAKeyOfItsOwn) {
  // The braces evaluate from left to right, so the parent hashes only after its last fork.
  const std::set<uint64_t> hashes = {HashOfATextInAChild(), HashOfATextInAChild(),
                                     HashOfATextInAChild(), HashOfAText()};
  EXPECT_EQ(hashes.size(), 4U);
  EXPECT_EQ(HashOfAText(), HashOfAText()) << "the key stays for the process's life";
}

TEST(KeyedHash, PartsDoNotSlideIntoEachOther) {
  // Joined without a border, both sides would be "abc".
  EXPECT_NE(KeyedHash().Add("ab").Add("c").Get(), KeyedHash().Add("a").Add("bc").Get());
  EXPECT_NE(KeyedHash().Add("").Add("a").Get(), KeyedHash().Add("a").Add("").Get());
}

}  // namespace
}  // namespace velafon
