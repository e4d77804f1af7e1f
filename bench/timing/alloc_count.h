#pragma once
// The bench's counting allocator: every operator new of the process is
// counted; while armed, every allocation made on the armed thread also
// keeps the return addresses of its call stack, so that afterwards each
// allocation can be put down to the code that asked for it.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace zintar::bench {

struct AllocStack {
  std::uint64_t count = 0;
  std::vector<void*> frames;  // innermost first, operator new's caller first
};

// Starts counting on the calling thread; clears what an earlier arming kept.
void ArmAllocations();
void DisarmAllocations();
// Allocations on the armed thread while armed, and on every other thread.
std::uint64_t ArmedAllocations();
std::uint64_t OtherThreadAllocations();
// Distinct call stacks seen while armed, and how many were dropped because
// the table was full.
std::vector<AllocStack> AllocationStacks();
std::uint64_t DroppedStacks();

// The allocations of the given stacks put down to the code that asked for
// each (the game's, the Qt adapter's, the bench's, Qt's and the system's),
// with the places that asked most (alloc_report.cpp).
nlohmann::ordered_json DescribeAllocations(const std::vector<AllocStack>& stacks, std::uint64_t total);

}  // namespace zintar::bench
