/* A test plug-in that exports no entry point at all. */
__attribute__((visibility("hidden"))) int fiskalo_test_plugin_exports_nothing(void)
{
    return 0;
}
