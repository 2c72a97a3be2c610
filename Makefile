# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
WERROR ?= OFF
JOBS ?= $(shell nproc)

.PHONY: run test build deps clean

run: build
	./$(BUILD)/vondrel

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD) -DVONDREL_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

deps:
	scripts/install-deps.sh

clean:
	rm -rf $(BUILD)
