# The dalvenor-render that the module's files are compared with, as ctest
# passes it: pytest python/tests --render build/normal/batch/dalvenor-render
import os

import pytest


def pytest_addoption(parser):
    parser.addoption("--render", help="the built dalvenor-render")


@pytest.fixture(scope="session")
def render_command(request):
    path = request.config.getoption("--render")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("--render must name the built dalvenor-render")
    return path
