// A process that races for the one-instance lock when its parent says so, so that a test can start
// many at one instant and ask each whether it holds the lock. Commands on stdin, one byte each:
// 'g' tries to take the lock and answers '1' (held), '0' (another holds it) or 'e' (an error, told
// on stderr); 'r' lets go of it and answers 'r'. It ends at the end of its input.

#include <unistd.h>

#include <cstdio>

#include "app/single_instance.h"

int main() {
  orvella::SingleInstance instance;
  char command = 0;
  while (::read(STDIN_FILENO, &command, 1) == 1) {
    char answer = '?';
    if (command == 'g') {
      QString error;
      answer = instance.acquire(&error) ? '1' : error.isEmpty() ? '0' : 'e';
      if (answer == 'e') std::fprintf(stderr, "instance_lock_racer: %s\n", qPrintable(error));
    } else if (command == 'r') {
      instance.release();
      answer = 'r';
    }
    if (::write(STDOUT_FILENO, &answer, 1) != 1) return 1;
  }
  return 0;
}
