/*
 * Counts what the work of connections holds, per budget and in a total for the process, and
 * derives from both whether a connection may go on reading. A charge moves the two counters by the
 * same amount, and a Scope names the budget that this thread's new charges go to. The counters are
 * relaxed atomics updated one after the other, so a reader on another thread may see them briefly
 * disagree.
 */
#include "core/connection_budget.h"

#include <algorithm>
#include <utility>

namespace velafon {
namespace {

thread_local ConnectionBudget* currentBudget = nullptr;

// Of all the budgets alive.
std::atomic<size_t> totalUsed = 0;
std::atomic<size_t> budgetCount = 0;

// An equal part of the ceiling rather than of what is held: peers that each hold the same would
// otherwise raise their parts together without end.
size_t GetShare() {
  // With 4 budgets alive the share is 16 MiB / 4 = 4 MiB. The max keeps the divisor from being 0
  // when none is alive.
  return ConnectionBudget::kTotalCapacity /
         std::max<size_t>(budgetCount.load(std::memory_order_relaxed), 1);
}

}  // namespace

ConnectionBudget::ConnectionBudget() {
  budgetCount.fetch_add(1, std::memory_order_relaxed);
}

ConnectionBudget::~ConnectionBudget() {
  budgetCount.fetch_sub(1, std::memory_order_relaxed);
}

bool ConnectionBudget::IsOverShare() const {
  return GetTotalUsed() >= kTotalCapacity && GetUsed() > GetShare();
}

bool ConnectionBudget::IsBeyondLimit() const {
  return GetTotalUsed() >= kTotalLimit && GetUsed() > GetShare();
}

size_t ConnectionBudget::GetRoom() const {
  const auto left = [](size_t most, size_t used) { return most > used ? most - used : 0; };
  const size_t used = GetUsed();
  // With 16 budgets the share is 1 MiB. If the total has reached its ceiling, a budget that holds
  // 256 KiB gets max(0, 768 KiB), which is below the 1792 KiB left of its own capacity, so its
  // room is 768 KiB.
  return std::min(left(kCapacity, used),
                  std::max(left(kTotalCapacity, GetTotalUsed()), left(GetShare(), used)));
}

size_t ConnectionBudget::GetTotalUsed() {
  return totalUsed.load(std::memory_order_relaxed);
}

ConnectionBudget::Charge::Charge(Ref<ConnectionBudget> budget, size_t amount)
    : budget_(std::move(budget)) {
  Resize(amount);
}

ConnectionBudget::Charge::Charge(Charge&& other) noexcept
    : budget_(std::move(other.budget_)), amount_(std::exchange(other.amount_, 0)) {}

// The old charge leaves in the by-value parameter, whose destructor releases it.
ConnectionBudget::Charge& ConnectionBudget::Charge::operator=(Charge other) noexcept {
  std::swap(budget_, other.budget_);
  std::swap(amount_, other.amount_);
  return *this;
}

ConnectionBudget::Charge ConnectionBudget::Charge::ToCurrent(size_t amount) {
  return currentBudget ? Charge(Ref(currentBudget), amount) : Charge();
}

void ConnectionBudget::Charge::Resize(size_t amount) {
  if (budget_) {
    // Both wrap when the charge becomes smaller.
    budget_->used_.fetch_add(amount - amount_, std::memory_order_relaxed);
    totalUsed.fetch_add(amount - amount_, std::memory_order_relaxed);
  }
  amount_ = amount;
}

// The pointer is not counted, so the budget must outlive the scope. Scopes nest, and have to end
// on their own thread in the reverse order of their making.
ConnectionBudget::Scope::Scope(ConnectionBudget* budget)
    : outer_(std::exchange(currentBudget, budget)) {}

ConnectionBudget::Scope::~Scope() {
  currentBudget = outer_;
}

ConnectionBudget* ConnectionBudget::GetCurrent() {
  return currentBudget;
}

}  // namespace velafon
