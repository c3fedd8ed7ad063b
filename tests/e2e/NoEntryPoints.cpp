// A shared library that is no engine module: it exports none of the module's entry points.
extern "C" int not_an_engine_entry_point() {
  return 0;
}
