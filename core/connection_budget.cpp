#include "core/connection_budget.h"

#include <utility>

namespace velafon {
namespace {

thread_local ConnectionBudget* currentBudget = nullptr;

}  // namespace

ConnectionBudget::Charge::Charge(Ref<ConnectionBudget> budget, size_t amount)
    : budget_(std::move(budget)) {
  Resize(amount);
}

ConnectionBudget::Charge::Charge(Charge&& other) noexcept
    : budget_(std::move(other.budget_)), amount_(std::exchange(other.amount_, 0)) {}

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
    budget_->used_.fetch_add(amount - amount_, std::memory_order_relaxed);  // Wraps when smaller.
  }
  amount_ = amount;
}

ConnectionBudget::Scope::Scope(ConnectionBudget* budget)
    : outer_(std::exchange(currentBudget, budget)) {}

ConnectionBudget::Scope::~Scope() {
  currentBudget = outer_;
}

ConnectionBudget* ConnectionBudget::GetCurrent() {
  return currentBudget;
}

}  // namespace velafon
