#pragma once
// Where every built node and modifier type hands its factory to its descriptor.

class TTypeRegistry;

// Plugs the factory of every node and modifier type built so far into `registry`, whose
// descriptors must already be registered (RegisterAllTypes).
void PlugNodeFactories(TTypeRegistry& registry);

// Start-up: registers every descriptor in g_TypeRegistry and plugs the factories. Calling it
// again does nothing.
void InitNodeTypes();
